// The installed program, run as whoever runs the suite (root on the build
// machines): its files go to $XDG_CONFIG_HOME/vemora, made for the user
// alone, and nothing is written into the prefix it was installed into.
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every entry under folder with its size and time, so that a file written
// there, new or replaced, shows.
QStringList contentsOf(const QString &folder)
{
    QStringList entries;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries << QStringLiteral("%1 %2 %3")
                       .arg(QDir(folder).relativeFilePath(info.filePath()))
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

// The mode bits and the owner, or an empty text when path is no entry of the kind.
QString modeAndOwner(const QString &path, mode_t kind)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || (st.st_mode & S_IFMT) != kind)
        return QString();
    return QStringLiteral("%1 %2").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')).arg(st.st_uid);
}

} // namespace

class TestInstalledDataFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void filesGoToTheConfigFolder_data();
    void filesGoToTheConfigFolder();

private:
    QTemporaryDir m_prefix;
};

void TestInstalledDataFolder::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(CMAKE_COMMAND_PATH),
        { QStringLiteral("--install"), QStringLiteral(VEMORA_BUILD_DIR), QStringLiteral("--prefix"), m_prefix.path() });
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, install.readAll().constData());
    QVERIFY(QFileInfo(m_prefix.filePath(QStringLiteral("bin/vemora"))).isExecutable());
}

void TestInstalledDataFolder::filesGoToTheConfigFolder_data()
{
    QTest::addColumn<bool>("xdgConfigHome");
    QTest::newRow("$XDG_CONFIG_HOME/vemora") << true;
    QTest::newRow("without XDG_CONFIG_HOME, ~/.config/vemora") << false;
}

void TestInstalledDataFolder::filesGoToTheConfigFolder()
{
    QFETCH(bool, xdgConfigHome);
    QTemporaryDir user;
    const QString home = user.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    const QString config = xdgConfigHome ? user.filePath(QStringLiteral("config")) : home + QStringLiteral("/.config");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (xdgConfigHome)
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    else
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    const QStringList prefixBefore = contentsOf(m_prefix.path());

    // The first start writes config.cfg; the window stays open until killed.
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(user.path());
    // With no umask to narrow them, the modes are the program's own.
    const mode_t umask = ::umask(0);
    program.start(m_prefix.filePath(QStringLiteral("bin/vemora")), {});
    ::umask(umask);
    QVERIFY(program.waitForStarted());
    const QString folder = config + QStringLiteral("/vemora");
    const QString settings = folder + QStringLiteral("/config.cfg");
    // Written into the prefix instead, it ends the wait as well.
    const QString wrongPlace = m_prefix.filePath(QStringLiteral("bin/config.cfg"));
    const QDeadlineTimer deadline(60000);
    while (!QFileInfo::exists(settings) && !QFileInfo::exists(wrongPlace) && program.state() == QProcess::Running
        && !deadline.hasExpired())
        program.waitForFinished(50);
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    QVERIFY2(running, program.readAllStandardError().constData());

    QCOMPARE(QDir(m_prefix.filePath(QStringLiteral("bin")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("vemora") });
    QCOMPARE(contentsOf(m_prefix.path()), prefixBefore);
    const QString owner = QString::number(::geteuid());
    QCOMPARE(modeAndOwner(folder, S_IFDIR), QStringLiteral("0700 ") + owner);
    QCOMPARE(modeAndOwner(settings, S_IFREG), QStringLiteral("0600 ") + owner);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("config.cfg") });
}

QTEST_GUILESS_MAIN(TestInstalledDataFolder)
#include "tst_installeddatafolder.moc"

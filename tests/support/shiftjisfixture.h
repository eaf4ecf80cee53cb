#pragma once

#include "io/nativepath.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/// A temporary folder with files whose names are Shift_JIS bytes, made with
/// open(2): Qt can neither make nor remove them.
class ShiftJisFolder {
public:
    // 講義.txt, 資料/, 第1回.txt in code page 932.
    static QByteArray lecture() { return QByteArray("\x8d\x75\x8b\x60.txt"); }
    static QByteArray papers() { return QByteArray("\x8e\x91\x97\xbf"); }
    static QByteArray firstPart()
    {
        return QByteArray("\x91\xe6"
                          "1"
                          "\x89\xf1.txt");
    }
    // Neither UTF-8 nor code page 932: a lead byte without its second byte.
    static QByteArray neither() { return QByteArray("a\x82.txt"); }

    ShiftJisFolder() { m_root = QFile::encodeName(m_dir.path()); }
    ~ShiftJisFolder()
    {
        for (auto it = m_made.crbegin(); it != m_made.crend(); ++it) {
            if (::unlink(it->constData()) != 0)
                ::rmdir(it->constData());
        }
    }

    bool isValid() const { return m_dir.isValid(); }
    /// The folder's own path (plain UTF-8).
    QString root() const { return m_dir.path(); }
    /// The bytes of a path inside the folder.
    QByteArray bytes(const QByteArray &relative) const { return m_root + '/' + relative; }
    /// The program's path of a file inside the folder.
    QString path(const QByteArray &relative) const { return pathFromNative(bytes(relative)); }
    /// The path as the user reads it.
    QString shown(const QString &relative) const { return root() + QLatin1Char('/') + relative; }

    /// Makes a file (and the folders on its way) by its bytes; its program path.
    QString make(const QByteArray &relative, const QByteArray &content = QByteArray("x"))
    {
        const QList<QByteArray> parts = relative.split('/');
        QByteArray at = m_root;
        for (int i = 0; i + 1 < parts.size(); ++i) {
            at += '/' + parts.at(i);
            if (::mkdir(at.constData(), 0755) == 0)
                m_made << at;
        }
        const QByteArray file = bytes(relative);
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return QString();
        if (::write(fd, content.constData(), size_t(content.size())) != content.size()) {
            ::close(fd);
            return QString();
        }
        ::close(fd);
        if (!m_made.contains(file))
            m_made << file;
        return pathFromNative(file);
    }

    /// True when a file of exactly these bytes exists in the folder.
    bool exists(const QByteArray &relative) const { return ::access(bytes(relative).constData(), F_OK) == 0; }
    /// Remembers a file the program made, so that it goes with the folder.
    void adopt(const QByteArray &relative) { m_made << bytes(relative); }

private:
    QTemporaryDir m_dir;
    QByteArray m_root;
    QList<QByteArray> m_made;
};

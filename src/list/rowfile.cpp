/*
 * Copies a row's file data deeply and creates its optional texts on first write, while reads of
 * missing ones share one empty string.
 */
#include "list/rowfile.h"

#include "io/nativepath.h"
#include "list/renamelist.h"

#include <algorithm>

RowFileData &RowFileData::operator=(const RowFileData &other)
{
    if (this == &other)
        return *this;
    // Dropped first, so a source without texts leaves none of the old ones here.
    m_aside.reset();
    if (other.m_aside) {
        m_aside = std::make_unique<QString[]>(AsideCount);
        std::copy_n(other.m_aside.get(), int(AsideCount), m_aside.get());
    }
    changeStamp = other.changeStamp;
    m_timeAndName = other.m_timeAndName;
    return *this;
}

const QString &RowFileData::aside(Aside which) const
{
    static const QString none;
    return m_aside ? m_aside[which] : none;
}

QString &RowFileData::asideSlot(Aside which)
{
    if (!m_aside)
        m_aside = std::make_unique<QString[]>(AsideCount);
    return m_aside[which];
}

bool RowFileData::isBlank() const
{
    // A set name flag alone also differs from noTimeDoubled, so such a row is not blank.
    if (m_timeAndName != noTimeDoubled)
        return false;
    return !m_aside
        || std::all_of(m_aside.get(), m_aside.get() + AsideCount, [](const QString &t) { return t.isEmpty(); });
}

void setRowFile(RenameList &list, int row, const QString &path)
{
    list.setFile(row, path, readablePath(path));
}

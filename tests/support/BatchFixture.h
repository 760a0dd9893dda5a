#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace velmora::test {

// A level 30 root tag before two of level 50, one of which holds the same TITLE twice: every one
// of the four batch tag commands has something to change in it.
inline const QString UntidyTags = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>\n"
    "  <Tag><Targets><TargetTypeValue>30</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Track</String></Simple></Tag>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Film</String></Simple>\n"
    "    <Simple><Name>TITLE</Name><String>Film</String></Simple></Tag>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>ARTIST</Name><String>Someone</String></Simple></Tag>\n"
    "</Tags>\n");

// The file's bytes, to show that a command left it exactly as it was.
inline QByteArray ReadFile(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace velmora::test

#include "TagsXML.h"

#include <stdexcept>

namespace velmora {

QString XMLEscape(const QString &Text)
{
    QString Result;
    Result.reserve(Text.size() + Text.size() / 8);
    for (const QChar C : Text) {
        switch (C.unicode()) {
        case u'&': Result += QLatin1String("&amp;"); break;
        case u'<': Result += QLatin1String("&lt;"); break;
        case u'>': Result += QLatin1String("&gt;"); break;
        case u'\'': Result += QLatin1String("&apos;"); break;
        case u'"': Result += QLatin1String("&quot;"); break;
        default: Result += C;
        }
    }
    return Result;
}

QString XMLUnescape(const QString &Text)
{
    struct Entity
    {
        QLatin1String Name;
        QChar Character;
    };
    static const Entity Entities[] = {
        {QLatin1String("&lt;"), QLatin1Char('<')},    {QLatin1String("&gt;"), QLatin1Char('>')},
        {QLatin1String("&apos;"), QLatin1Char('\'')}, {QLatin1String("&quot;"), QLatin1Char('"')},
        {QLatin1String("&amp;"), QLatin1Char('&')},
    };
    if (!Text.contains(QLatin1Char('&')))
        return Text;
    // One pass over the input: a character produced by a replacement is never looked at again,
    // so "&amp;lt;" gives "&lt;" and not "<".
    QString Result;
    Result.reserve(Text.size());
    const QStringView View(Text);
    for (qsizetype i = 0; i < View.size();) {
        if (View[i] == u'&') {
            bool Replaced = false;
            for (const Entity &E : Entities) {
                if (View.mid(i, E.Name.size()) == E.Name) {
                    Result += E.Character;
                    i += E.Name.size();
                    Replaced = true;
                    break;
                }
            }
            if (Replaced)
                continue;
        }
        Result += View[i];
        ++i;
    }
    return Result;
}

QString ReadElementValue(const QStringList &Lines, int &Index)
{
    if (Index < 0 || Index >= Lines.size())
        throw std::out_of_range("element value starts outside the text");
    QString Value;
    for (bool First = true;; First = false) {
        const QStringView Line(Lines.at(Index));
        const qsizetype Close = Line.indexOf(QLatin1String("</"));
        if (First) {
            const qsizetype Open = Line.indexOf(QLatin1Char('>'));
            if (Close >= 0)
                Value += (Open >= 0 && Open < Close) ? Line.mid(Open + 1, Close - Open - 1) : Line.left(Close);
            else
                Value += Open >= 0 ? Line.mid(Open + 1) : Line;
        } else {
            // A continuation line is text up to the closing tag: a '>' in it is part of the value.
            Value += Close >= 0 ? Line.left(Close) : Line;
        }
        if (Close >= 0)
            break;
        if (++Index >= Lines.size()) {
            Index = int(Lines.size()) - 1;
            throw std::out_of_range("element value runs past the end of the text");
        }
        Value += QLatin1String("\r\n");
    }
    return XMLUnescape(Value);
}

bool WritableTargetName(const QString &Name)
{
    if (Name == QLatin1String("Targets"))
        return false;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const char16_t C = Name.at(i).unicode();
        const bool Letter = (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_';
        const bool Other = (C >= u'0' && C <= u'9') || C == u'-' || C == u'.';
        if (!Letter && (i == 0 || !Other))
            return false;
    }
    return true;
}

} // namespace velmora

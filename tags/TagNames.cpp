/*
 * Compares and upper-cases names by folding only ASCII a-z, one UTF-16 unit at a time.
 */
#include "TagNames.h"

namespace velmora {

namespace {

char16_t FoldAscii(char16_t C)
{
    return (C >= u'a' && C <= u'z') ? char16_t(C - u'a' + u'A') : C;
}

} // namespace

bool NamesMatch(QStringView A, QStringView B)
{
    // Folding never changes the length, so texts of different lengths can never match.
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        if (FoldAscii(A[i].unicode()) != FoldAscii(B[i].unicode()))
            return false;
    }
    return true;
}

QString AsciiUpperCase(const QString &Text)
{
    QString Result = Text;
    for (QChar &C : Result)
        C = QChar(FoldAscii(C.unicode()));
    return Result;
}

} // namespace velmora

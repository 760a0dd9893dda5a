/*
 * Folds the duplicate dialog's five check boxes into one set of mkvdi flags, ORing in one flag per
 * checked box; with none checked the result is 0.
 */
#include "DuplicateIgnoreTypes.h"

namespace velmora {

TMKVDuplicateIgnoreTypes DuplicateIgnoreTypes(const TDuplicateIgnoreChecks &Checks)
{
    TMKVDuplicateIgnoreTypes Types = 0;
    if (Checks.IgnoreValue)
        Types |= mkvdiValue;
    if (Checks.IgnoreTagLanguage)
        Types |= mkvdiTagLanguage;
    if (Checks.IgnoreTagLanguageIETF)
        Types |= mkvdiTagLanguageIETF;
    if (Checks.IgnoreDefaultLanguage)
        Types |= mkvdiDefaultLanguage;
    if (Checks.IgnoreBinary)
        Types |= mkvdiBinary;
    return Types;
}

} // namespace velmora

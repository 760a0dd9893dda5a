#pragma once

#include "TMKVTagBase.h"

namespace velmora {

// The check boxes of the duplicate options, in the order the dialog shows them.
struct TDuplicateIgnoreChecks
{
    bool IgnoreValue = false;
    bool IgnoreTagLanguage = true;
    bool IgnoreTagLanguageIETF = true;
    bool IgnoreDefaultLanguage = true;
    bool IgnoreBinary = false;
};

// The set of differences that do not keep two SimpleTags apart, one per checked box.
TMKVDuplicateIgnoreTypes DuplicateIgnoreTypes(const TDuplicateIgnoreChecks &Checks);

} // namespace velmora

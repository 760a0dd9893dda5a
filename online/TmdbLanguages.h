#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The language list of the search dialogs: "Default (english)" and then one entry per country,
// "code - English name", ordered by the name. The entries name countries, while the service's
// "language" parameter takes a language code, so every country carries the language its films
// are most likely described in; a few carry a region too ("pt-BR", "zh-TW") where the service
// keeps a translation of its own for it.
const QStringList &TmdbLanguageList();

// The language code sent for a country code of the list ("jp" gives "ja"); empty for a code the
// list does not hold.
QString TmdbLanguageOfCountry(const QString &CountryCode);

// What a language box's choice sends. Valid and an empty Code: no language parameter at all.
struct TTmdbLanguageChoice {
    bool Valid = true;
    QString Code;
    QString ErrorText; // the box to show when not Valid; nothing may be sent then
};

// Index is the item of the list chosen, or -1 for a typed Text. A typed text counts by its first
// two characters: an ISO 639-1 language code is sent as it is, a country code of the list as its
// language; anything else is refused.
TTmdbLanguageChoice TmdbLanguageChoice(int Index, const QString &Text);

} // namespace velmora

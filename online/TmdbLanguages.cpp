/*
 * Maps the country table onto the search dialogs' language list and turns a dialog choice into the
 * language code to send. TmdbLanguageList builds its entries from the same Countries array that
 * TmdbLanguageChoice indexes, so list item i (counting from 1) is Countries[i - 1] and item 0 is
 * the default entry. Typed text is checked first as a language code with IsLanguageCode and then
 * as a country code with FindCountry. TmdbLanguageOfCountry reads the same table by code. The
 * table is read-only, and the list is built once and then only read.
 */
#include "TmdbLanguages.h"

#include <QLocale>

#include <array>

namespace velmora {

namespace {

// One row of the table: Code is the lowercase two-letter country code shown and matched, Name the
// English name shown after it, and Language the code sent to the service. Language may carry a
// region, as in "pt-BR".
struct TCountry {
    const char *Code;
    const char *Name;
    const char *Language;
};

// Ordered by the English name. The language is the one most of the country's viewers read,
// where that differs from CLDR's likeliest language (English over Afrikaans in South Africa,
// French over Bambara in Mali): the answer is about which translation of a film's text to ask for.
const std::array<TCountry, 249> Countries{{
    {"af", "Afghanistan", "fa"},
    {"ax", "Aland Islands", "sv"},
    {"al", "Albania", "sq"},
    {"dz", "Algeria", "ar"},
    {"as", "American Samoa", "en"},
    {"ad", "Andorra", "ca"},
    {"ao", "Angola", "pt"},
    {"ai", "Anguilla", "en"},
    {"aq", "Antarctica", "en"},
    {"ag", "Antigua and Barbuda", "en"},
    {"ar", "Argentina", "es"},
    {"am", "Armenia", "hy"},
    {"aw", "Aruba", "nl"},
    {"au", "Australia", "en"},
    {"at", "Austria", "de"},
    {"az", "Azerbaijan", "az"},
    {"bs", "Bahamas", "en"},
    {"bh", "Bahrain", "ar"},
    {"bd", "Bangladesh", "bn"},
    {"bb", "Barbados", "en"},
    {"by", "Belarus", "be"},
    {"be", "Belgium", "nl"},
    {"bz", "Belize", "en"},
    {"bj", "Benin", "fr"},
    {"bm", "Bermuda", "en"},
    {"bt", "Bhutan", "dz"},
    {"bo", "Bolivia, Plurinational State of", "es"},
    {"bq", "Bonaire, Sint Eustatius and Saba", "nl"},
    {"ba", "Bosnia and Herzegovina", "bs"},
    {"bw", "Botswana", "en"},
    {"bv", "Bouvet Island", "no"},
    {"br", "Brazil", "pt-BR"},
    {"io", "British Indian Ocean Territory", "en"},
    {"bn", "Brunei Darussalam", "ms"},
    {"bg", "Bulgaria", "bg"},
    {"bf", "Burkina Faso", "fr"},
    {"bi", "Burundi", "rn"},
    {"kh", "Cambodia", "km"},
    {"cm", "Cameroon", "fr"},
    {"ca", "Canada", "en"},
    {"cv", "Cape Verde", "pt"},
    {"ky", "Cayman Islands", "en"},
    {"cf", "Central African Republic", "fr"},
    {"td", "Chad", "fr"},
    {"cl", "Chile", "es"},
    {"cn", "China", "zh-CN"},
    {"cx", "Christmas Island", "en"},
    {"cc", "Cocos (Keeling) Islands", "en"},
    {"co", "Colombia", "es"},
    {"km", "Comoros", "fr"},
    {"cg", "Congo", "fr"},
    {"cd", "Congo, the Democratic Republic of the", "fr"},
    {"ck", "Cook Islands", "en"},
    {"cr", "Costa Rica", "es"},
    {"ci", "Cote d'Ivoire", "fr"},
    {"hr", "Croatia", "hr"},
    {"cu", "Cuba", "es"},
    {"cw", "Curacao", "nl"},
    {"cy", "Cyprus", "el"},
    {"cz", "Czech Republic", "cs"},
    {"dk", "Denmark", "da"},
    {"dj", "Djibouti", "fr"},
    {"dm", "Dominica", "en"},
    {"do", "Dominican Republic", "es"},
    {"ec", "Ecuador", "es"},
    {"eg", "Egypt", "ar"},
    {"sv", "El Salvador", "es"},
    {"gq", "Equatorial Guinea", "es"},
    {"er", "Eritrea", "ti"},
    {"ee", "Estonia", "et"},
    {"et", "Ethiopia", "am"},
    {"fk", "Falkland Islands (Malvinas)", "en"},
    {"fo", "Faroe Islands", "fo"},
    {"fj", "Fiji", "en"},
    {"fi", "Finland", "fi"},
    {"fr", "France", "fr"},
    {"gf", "French Guiana", "fr"},
    {"pf", "French Polynesia", "fr"},
    {"tf", "French Southern Territories", "fr"},
    {"ga", "Gabon", "fr"},
    {"gm", "Gambia", "en"},
    {"ge", "Georgia", "ka"},
    {"de", "Germany", "de"},
    {"gh", "Ghana", "en"},
    {"gi", "Gibraltar", "en"},
    {"gr", "Greece", "el"},
    {"gl", "Greenland", "kl"},
    {"gd", "Grenada", "en"},
    {"gp", "Guadeloupe", "fr"},
    {"gu", "Guam", "en"},
    {"gt", "Guatemala", "es"},
    {"gg", "Guernsey", "en"},
    {"gn", "Guinea", "fr"},
    {"gw", "Guinea-Bissau", "pt"},
    {"gy", "Guyana", "en"},
    {"ht", "Haiti", "fr"},
    {"hm", "Heard Island and McDonald Islands", "en"},
    {"va", "Holy See (Vatican City State)", "it"},
    {"hn", "Honduras", "es"},
    {"hk", "Hong Kong", "zh-HK"},
    {"hu", "Hungary", "hu"},
    {"is", "Iceland", "is"},
    {"in", "India", "hi"},
    {"id", "Indonesia", "id"},
    {"ir", "Iran, Islamic Republic of", "fa"},
    {"iq", "Iraq", "ar"},
    {"ie", "Ireland", "en"},
    {"im", "Isle of Man", "en"},
    {"il", "Israel", "he"},
    {"it", "Italy", "it"},
    {"jm", "Jamaica", "en"},
    {"jp", "Japan", "ja"},
    {"je", "Jersey", "en"},
    {"jo", "Jordan", "ar"},
    {"kz", "Kazakhstan", "ru"},
    {"ke", "Kenya", "sw"},
    {"ki", "Kiribati", "en"},
    {"kp", "Korea, Democratic People's Republic of", "ko"},
    {"kr", "Korea, Republic of", "ko"},
    {"kw", "Kuwait", "ar"},
    {"kg", "Kyrgyzstan", "ky"},
    {"la", "Lao People's Democratic Republic", "lo"},
    {"lv", "Latvia", "lv"},
    {"lb", "Lebanon", "ar"},
    {"ls", "Lesotho", "en"},
    {"lr", "Liberia", "en"},
    {"ly", "Libya", "ar"},
    {"li", "Liechtenstein", "de"},
    {"lt", "Lithuania", "lt"},
    {"lu", "Luxembourg", "fr"},
    {"mo", "Macao", "zh"},
    {"mk", "Macedonia, the Former Yugoslav Republic of", "mk"},
    {"mg", "Madagascar", "mg"},
    {"mw", "Malawi", "en"},
    {"my", "Malaysia", "ms"},
    {"mv", "Maldives", "dv"},
    {"ml", "Mali", "fr"},
    {"mt", "Malta", "mt"},
    {"mh", "Marshall Islands", "en"},
    {"mq", "Martinique", "fr"},
    {"mr", "Mauritania", "ar"},
    {"mu", "Mauritius", "en"},
    {"yt", "Mayotte", "fr"},
    {"mx", "Mexico", "es"},
    {"fm", "Micronesia, Federated States of", "en"},
    {"md", "Moldova, Republic of", "ro"},
    {"mc", "Monaco", "fr"},
    {"mn", "Mongolia", "mn"},
    {"me", "Montenegro", "sr"},
    {"ms", "Montserrat", "en"},
    {"ma", "Morocco", "ar"},
    {"mz", "Mozambique", "pt"},
    {"mm", "Myanmar", "my"},
    {"na", "Namibia", "en"},
    {"nr", "Nauru", "en"},
    {"np", "Nepal", "ne"},
    {"nl", "Netherlands", "nl"},
    {"nc", "New Caledonia", "fr"},
    {"nz", "New Zealand", "en"},
    {"ni", "Nicaragua", "es"},
    {"ne", "Niger", "fr"},
    {"ng", "Nigeria", "en"},
    {"nu", "Niue", "en"},
    {"nf", "Norfolk Island", "en"},
    {"mp", "Northern Mariana Islands", "en"},
    {"no", "Norway", "no"},
    {"om", "Oman", "ar"},
    {"pk", "Pakistan", "ur"},
    {"pw", "Palau", "en"},
    {"ps", "Palestine, State of", "ar"},
    {"pa", "Panama", "es"},
    {"pg", "Papua New Guinea", "en"},
    {"py", "Paraguay", "es"},
    {"pe", "Peru", "es"},
    {"ph", "Philippines", "tl"},
    {"pn", "Pitcairn", "en"},
    {"pl", "Poland", "pl"},
    {"pt", "Portugal", "pt"},
    {"pr", "Puerto Rico", "es"},
    {"qa", "Qatar", "ar"},
    {"re", "Reunion", "fr"},
    {"ro", "Romania", "ro"},
    {"ru", "Russian Federation", "ru"},
    {"rw", "Rwanda", "rw"},
    {"bl", "Saint Barthelemy", "fr"},
    {"sh", "Saint Helena, Ascension and Tristan da Cunha", "en"},
    {"kn", "Saint Kitts and Nevis", "en"},
    {"lc", "Saint Lucia", "en"},
    {"mf", "Saint Martin (French part)", "fr"},
    {"pm", "Saint Pierre and Miquelon", "fr"},
    {"vc", "Saint Vincent and the Grenadines", "en"},
    {"ws", "Samoa", "sm"},
    {"sm", "San Marino", "it"},
    {"st", "Sao Tome and Principe", "pt"},
    {"sa", "Saudi Arabia", "ar"},
    {"sn", "Senegal", "fr"},
    {"rs", "Serbia", "sr"},
    {"sc", "Seychelles", "fr"},
    {"sl", "Sierra Leone", "en"},
    {"sg", "Singapore", "en"},
    {"sx", "Sint Maarten (Dutch part)", "nl"},
    {"sk", "Slovakia", "sk"},
    {"si", "Slovenia", "sl"},
    {"sb", "Solomon Islands", "en"},
    {"so", "Somalia", "so"},
    {"za", "South Africa", "en"},
    {"gs", "South Georgia and the South Sandwich Islands", "en"},
    {"ss", "South Sudan", "en"},
    {"es", "Spain", "es"},
    {"lk", "Sri Lanka", "si"},
    {"sd", "Sudan", "ar"},
    {"sr", "Suriname", "nl"},
    {"sj", "Svalbard and Jan Mayen", "no"},
    {"sz", "Swaziland", "en"},
    {"se", "Sweden", "sv"},
    {"ch", "Switzerland", "de"},
    {"sy", "Syrian Arab Republic", "ar"},
    {"tw", "Taiwan, Province of China", "zh-TW"},
    {"tj", "Tajikistan", "tg"},
    {"tz", "Tanzania, United Republic of", "sw"},
    {"th", "Thailand", "th"},
    {"tl", "Timor-Leste", "pt"},
    {"tg", "Togo", "fr"},
    {"tk", "Tokelau", "en"},
    {"to", "Tonga", "to"},
    {"tt", "Trinidad and Tobago", "en"},
    {"tn", "Tunisia", "ar"},
    {"tr", "Turkey", "tr"},
    {"tm", "Turkmenistan", "tk"},
    {"tc", "Turks and Caicos Islands", "en"},
    {"tv", "Tuvalu", "en"},
    {"ug", "Uganda", "en"},
    {"ua", "Ukraine", "uk"},
    {"ae", "United Arab Emirates", "ar"},
    {"gb", "United Kingdom", "en"},
    {"us", "United States", "en"},
    {"um", "United States Minor Outlying Islands", "en"},
    {"uy", "Uruguay", "es"},
    {"uz", "Uzbekistan", "uz"},
    {"vu", "Vanuatu", "en"},
    {"ve", "Venezuela, Bolivarian Republic of", "es"},
    {"vn", "Viet Nam", "vi"},
    {"vg", "Virgin Islands, British", "en"},
    {"vi", "Virgin Islands, U.S.", "en"},
    {"wf", "Wallis and Futuna", "fr"},
    {"eh", "Western Sahara", "ar"},
    {"ye", "Yemen", "ar"},
    {"zm", "Zambia", "en"},
    {"zw", "Zimbabwe", "sn"},
}};

// Linear search with an exact, case-sensitive match, because every table code is lowercase: "jp"
// is found and "JP" is not. The pointer refers into the static table, so it stays valid for the
// whole run. The result is nullptr when nothing matches.
const TCountry *FindCountry(const QString &Code)
{
    for (const TCountry &Country : Countries)
        if (Code == QLatin1String(Country.Code))
            return &Country;
    return nullptr;
}

// True for a code Qt maps to a language under ISO 639-1, or for one of the three codes listed
// below. The caller lowercases the text first, so "ja" passes here while "JA" would not.
bool IsLanguageCode(const QString &Code)
{
    // Qt files Norwegian under "nb", Tagalog under "fil" and Twi under "ak"; the service (and
    // ISO 639-1) still use these three codes.
    static const QStringList KnownBesideQt{QStringLiteral("no"), QStringLiteral("tl"), QStringLiteral("tw")};
    return QLocale::codeToLanguage(Code, QLocale::ISO639Part1) != QLocale::AnyLanguage || KnownBesideQt.contains(Code);
}

} // namespace

// Built on first call by the lambda and shared afterwards. Its order must match Countries, since
// TmdbLanguageChoice turns an item index back into Countries[Index - 1].
const QStringList &TmdbLanguageList()
{
    static const QStringList List = [] {
        // Index 0: choosing this entry sends no language parameter at all.
        QStringList Result{QStringLiteral("Default (english)")};
        for (const TCountry &Country : Countries)
            Result << QLatin1String(Country.Code) + QStringLiteral(" - ") + QLatin1String(Country.Name);
        return Result;
    }();
    return List;
}

// "br" gives "pt-BR" and "jp" gives "ja". An unknown or uppercase code gives an empty string.
QString TmdbLanguageOfCountry(const QString &CountryCode)
{
    const TCountry *Country = FindCountry(CountryCode);
    return Country ? QString::fromLatin1(Country->Language) : QString();
}

TTmdbLanguageChoice TmdbLanguageChoice(int Index, const QString &Text)
{
    // The choice starts Valid with an empty Code, which is the answer for index 0.
    TTmdbLanguageChoice Choice;
    if (Index == 0)
        return Choice;
    // A list item from 1 up to the table's size takes that row's language, so Index 1 gives "fa".
    // A negative index or one past the end falls through and is judged by Text instead.
    if (Index > 0 && Index <= static_cast<int>(Countries.size())) {
        Choice.Code = QString::fromLatin1(Countries[Index - 1].Language);
        return Choice;
    }
    // Only the first two characters count, lowercased. Typing "Japan" gives "ja", and typing the
    // list entry "us - United States" gives "us".
    const QString Two = Text.left(2).toLower();
    const QString Trimmed = Two.trimmed();
    // After trimming, exactly two ASCII letters are needed. " d" trims to "d" and fails, and an
    // empty text fails because its size is 0.
    bool Letters = Trimmed.size() == 2;
    for (const QChar C : Trimmed)
        Letters = Letters && C >= QLatin1Char('a') && C <= QLatin1Char('z');
    // Language codes win over country codes: "ca" is sent as the language "ca", not as Canada's
    // "en". "us" is not a language code, so it falls through to the country lookup and gives "en".
    if (Letters && IsLanguageCode(Trimmed))
        Choice.Code = Trimmed;
    else if (Letters && FindCountry(Trimmed))
        Choice.Code = TmdbLanguageOfCountry(Trimmed);
    // Every path that found nothing ends here. The message quotes the untrimmed lowercased pair,
    // for example 'x1'.
    if (Choice.Code.isEmpty()) {
        Choice.Valid = false;
        Choice.ErrorText = QStringLiteral("Specified language '") + Two + QStringLiteral("' is not valid.");
    }
    return Choice;
}

} // namespace velmora

// libFuzzer target for the readers of the movie database's answers, which arrive from the
// network: any bytes must go through every reader without a crash, hang, leak or undefined
// behaviour, and quoting the numbers of a valid JSON text must keep it valid with every number
// turned into a string of the same value and everything else unchanged.
#include "TmdbParse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

// Aborts after printing, so libFuzzer keeps the input as a crash case.
[[noreturn]] void Fail(const char *What)
{
    std::fprintf(stderr, "fuzz_tmdbparse: %s\n", What);
    std::abort();
}

// Walks the two trees in step. A number must have become a string that parses back to the same
// double, though a number whose original value is not finite only needs to be a string. Objects
// must keep the same member names, arrays the same length, and every other value must compare
// equal.
void CheckQuoted(const QJsonValue &Original, const QJsonValue &Quoted)
{
    switch (Original.type()) {
    case QJsonValue::Double: {
        if (!Quoted.isString())
            Fail("a number was not quoted");
        bool Ok = false;
        const double Value = Quoted.toString().toDouble(&Ok);
        if (std::isfinite(Original.toDouble()) && (!Ok || Value != Original.toDouble()))
            Fail("a quoted number changed its value");
        return;
    }
    case QJsonValue::Object: {
        const QJsonObject A = Original.toObject();
        const QJsonObject B = Quoted.toObject();
        if (!Quoted.isObject() || A.keys() != B.keys())
            Fail("an object changed its members");
        // The names already match, so every key looked up exists in the quoted object.
        for (auto It = A.begin(); It != A.end(); ++It)
            CheckQuoted(It.value(), B.value(It.key()));
        return;
    }
    case QJsonValue::Array: {
        const QJsonArray A = Original.toArray();
        const QJsonArray B = Quoted.toArray();
        if (!Quoted.isArray() || A.size() != B.size())
            Fail("an array changed its length");
        for (qsizetype i = 0; i < A.size(); ++i)
            CheckQuoted(A.at(i), B.at(i));
        return;
    }
    default:
        // Strings, booleans and null must come through unchanged, so a string that only looks
        // numeric must not be quoted a second time.
        if (Original != Quoted)
            Fail("a value other than a number changed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Body(reinterpret_cast<const char *>(Data), qsizetype(Size));

    QJsonParseError Error;
    const QJsonDocument Original = QJsonDocument::fromJson(Body, &Error);
    // The quoting check runs only on text that Qt accepts as JSON; other bytes go straight to the
    // readers below.
    if (Error.error == QJsonParseError::NoError) {
        const QJsonDocument Quoted = QJsonDocument::fromJson(TmdbParse::QuoteNumbers(Body), &Error);
        if (Error.error != QJsonParseError::NoError)
            Fail("quoting the numbers broke a valid text");
        if (Original.isObject())
            CheckQuoted(Original.object(), Quoted.object());
        else
            CheckQuoted(Original.array(), Quoted.array());
    }

    // Every reader gets the same raw bytes, and its results and Why are not checked: surviving
    // without a fault is the test. The genres read here are the ones both search-page reads use.
    QString Why;
    QUrl ImageBase;
    QStringList PosterSizes;
    TmdbParse::ParseConfiguration(Body, true, ImageBase, PosterSizes, Why);
    TmdbParse::TGenres Genres;
    TmdbParse::ParseGenres(Body, Genres, Why);
    TSearchPage Page;
    TmdbParse::ParseSearchPage(Body, TSearchKind::Movie, Genres, Page, Why);
    TmdbParse::ParseSearchPage(Body, TSearchKind::TV, Genres, Page, Why);
    TMovieData Record;
    TmdbParse::ParseMovieDetails(Body, Record, Why);
    TmdbParse::ParseMovieCredits(Body, Record, Why);
    TmdbParse::ParseEpisodeDetails(Body, Record, Why);
    TmdbParse::ParseEpisodeCredits(Body, Record, Why);
    int StatusCode = 0;
    QString StatusMessage;
    TmdbParse::ParseServiceError(Body, StatusCode, StatusMessage);
    return 0;
}

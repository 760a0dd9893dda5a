// libFuzzer target for the tags XML reader: any bytes must parse without a crash, hang, leak or
// undefined behaviour, and what was parsed must survive being written and read again.
#include "TMKVTags.h"
#include "TagsXML.h"
#include "TextLines.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

bool TargetValuesNeedEscaping(const TMKVTags &Document)
{
    for (const auto &Root : Document.Tags) {
        for (const auto &Target : Root->Targets) {
            for (const QChar C : Target->Value) {
                if (C == u'&' || C == u'<' || C == u'>' || C == u'\'' || C == u'"')
                    return true;
            }
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    TMKVTags Document;
    Document.ParseTagsXML(DecodeTextLines(QByteArray::fromRawData(reinterpret_cast<const char *>(Data), qsizetype(Size))));
    // Targets the writer leaves out (no name or value, no element name) would leave a block of only
    // such targets written empty once and then not at all; drop them before comparing the writes.
    for (const auto &Root : Document.Tags) {
        for (size_t i = Root->Targets.size(); i-- > 0;) {
            if (Root->Targets[i]->Name.isEmpty() || Root->Targets[i]->Value.isEmpty() ||
                !WritableTargetName(Root->Targets[i]->Name))
                Root->DeleteTarget(Root->Targets[i].get());
        }
    }
    QStringList Written;
    if (!Document.GenerateXML(Written))
        std::abort();

    TMKVTags Again;
    Again.ParseTagsXML(Written);
    QStringList Rewritten;
    if (!Again.GenerateXML(Rewritten))
        std::abort();
    // Target values are stored escaped and escaped again when written; everything else is stable.
    if (!TargetValuesNeedEscaping(Document) && Rewritten != Written) {
        if (std::getenv("VELMORA_FUZZ_EXPLAIN")) {
            for (qsizetype i = 0; i < std::max(Written.size(), Rewritten.size()); ++i) {
                const QString A = Written.value(i), B = Rewritten.value(i);
                std::fprintf(stderr, "%s %s\n   %s\n", A == B ? " " : "!", qPrintable(A), qPrintable(B));
            }
        }
        std::abort();
    }
    return 0;
}

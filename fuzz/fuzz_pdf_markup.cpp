// libFuzzer target of the paragraph markup: any text parses without
// crashing, its runs never hold more text than it has, and sizes stay
// within 0 to 1,000 points.
#include "uQelPdfMarkup.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ACondition)
{
    if (!ACondition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    if (ASize == 0)
        return 0;
    const unsigned tags = AData[0] & (mtSize | mtSpacing);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(AData + 1), qsizetype(ASize - 1));
    TQelPdfMarkupState state;
    for (int pass = 0; pass < 2; ++pass) { // the carried state parses again
        const TQelPdfMarkupResult result = QelPdfParseMarkup(text, state, tags);
        check(!result.Runs.empty());
        qsizetype length = 0;
        for (const TQelPdfRun &run : result.Runs) {
            length += run.Text.size();
            check(run.Size >= 0 && run.Size <= 1000);
            check(run.Weight >= 100 && run.Weight <= 1000);
        }
        check(length <= text.size());
        check(!result.HasSpacing || (tags & mtSpacing));
    }
    return 0;
}

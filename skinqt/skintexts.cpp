/*
 * Turns a result code or a load problem into a translated text by searching one of two tables of
 * English phrases. The tables hold untranslated literals, and the translation is made at each
 * call, so a change of language takes effect at the next call. A value without a row gets the
 * fallback text of its table.
 */
#include "skintexts.h"

#include <QCoreApplication>

namespace {

// The library's texts, as skin/twskin.cpp has them (a test compares each with it).
const char* const TextContext = "TFileResult";

struct TResultText
{
    std::int32_t Result;
    const char* Text;
};
// QT_TRANSLATE_NOOP returns the literal unchanged and only marks it for lupdate, which reads the
// source text and needs the context spelled out. That context must equal TextContext, or the
// lookup misses its translation.
const TResultText ResultTexts[] = {
    {SkinOk, QT_TRANSLATE_NOOP("TFileResult", "ok")},
    {SkinException, QT_TRANSLATE_NOOP("TFileResult", "read or write failed")},
    {SkinBadLength, QT_TRANSLATE_NOOP("TFileResult", "missing or out-of-range length")},
    {SkinCorrupt, QT_TRANSLATE_NOOP("TFileResult", "content does not fit its length or checksum mismatch")},
    {SkinShortTransfer, QT_TRANSLATE_NOOP("TFileResult", "fewer bytes read or written than the file needs")},
};
const char* const UnknownResult = QT_TRANSLATE_NOOP("TFileResult", "unknown result");

struct TProblemText
{
    twLoadProblem Problem;
    const char* Text;
};
// NoLength and ShortContent have the same phrase and so share one translation, since the lookup
// goes by context and English text.
const TProblemText ProblemTexts[] = {
    {twLoadProblem::None, QT_TRANSLATE_NOOP("TFileResult", "ok")},
    {twLoadProblem::NoLength, QT_TRANSLATE_NOOP("TFileResult", "file too short")},
    {twLoadProblem::ShortContent, QT_TRANSLATE_NOOP("TFileResult", "file too short")},
    {twLoadProblem::LengthOutOfRange, QT_TRANSLATE_NOOP("TFileResult", "length out of range")},
    {twLoadProblem::DoesNotFit, QT_TRANSLATE_NOOP("TFileResult", "content does not fit its length")},
    {twLoadProblem::ChecksumMismatch, QT_TRANSLATE_NOOP("TFileResult", "checksum does not match")},
    {twLoadProblem::Exception, QT_TRANSLATE_NOOP("TFileResult", "out of memory or read failed")},
    {twLoadProblem::NotASkin, QT_TRANSLATE_NOOP("TFileResult", "not a skin file")},
};
const char* const UnknownProblem = QT_TRANSLATE_NOOP("TFileResult", "unknown problem");

}  // namespace

QString SkinResultReason(std::int32_t result)
{
    for (const TResultText& row : ResultTexts)
        if (row.Result == result)
            return QCoreApplication::translate(TextContext, row.Text);
    return QCoreApplication::translate(TextContext, UnknownResult);
}

QString LoadProblemReason(twLoadProblem problem)
{
    for (const TProblemText& row : ProblemTexts)
        if (row.Problem == problem)
            return QCoreApplication::translate(TextContext, row.Text);
    return QCoreApplication::translate(TextContext, UnknownProblem);
}

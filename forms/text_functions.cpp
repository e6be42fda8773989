#include "forms/text_functions.h"

#include "automation/shared_text.h"
#include "forms/text_functions_ascii.h"

#include <utility>

namespace forms {
namespace {

using automation::RefPtr;
using automation::TextBlock;
using automation::Variant;

constexpr qsizetype kReusedUpTo = 1024;

// A filter walk upper-cases one value per row and drops it before the next,
// so one block serves them all: when nobody holds the last result any more,
// its memory is written again. A result still held shares the block, so the
// block is then replaced and that result stays as it is. The result holds the
// block through its plain count, so a walk pays no atomic operation for it.
// The walk reaches the block through a plain pointer, a single load; the
// owner that frees it when the thread ends is touched only to replace it.
thread_local TextBlock* t_block = nullptr;

struct BlockOwner {
    RefPtr<TextBlock> block;
    ~BlockOwner() { t_block = nullptr; }
};

[[gnu::noinline]] TextBlock& replaceBlock()
{
    thread_local BlockOwner owner;
    owner.block = TextBlock::make(kReusedUpTo + 1);
    t_block = owner.block.get();
    return *t_block;
}

TextBlock& reusedBlock()
{
    TextBlock* block = t_block;
    if (block && !block->isShared())
        return *block;
    return replaceBlock();
}

// Long texts get a string of their own. Out of line, as every other way
// off the walk's path is, so that the walk's call takes a small frame.
[[gnu::noinline]] Variant toUpperOwn(const Variant& value, QStringView text)
{
    QString own(text.size(), Qt::Uninitialized);
    const AsciiUpper result = upperAscii(text.utf16(), text.size(), reinterpret_cast<char16_t*>(own.data()));
    if (!result.ascii)
        return text.toString().toUpper();
    return result.changed ? Variant(std::move(own)) : value;
}

[[gnu::noinline]] Variant toUpperBeyondAscii(QStringView text)
{
    return text.toString().toUpper();
}

[[gnu::noinline]] Variant toUpperLatin1Own(QLatin1StringView text)
{
    QString own(text.size(), Qt::Uninitialized);
    const AsciiUpper result = upperLatin1(text.data(), text.size(), reinterpret_cast<char16_t*>(own.data()));
    return result.ascii ? Variant(std::move(own)) : Variant(QString(text).toUpper());
}

// The grid keeps most text a byte a unit. Upper-casing widens it in the same
// pass, so the result is UTF-16 whether or not a letter changed, and a
// caller reading it next widens nothing.
Variant toUpperLatin1(QLatin1StringView text)
{
    const qsizetype size = text.size();
    if (size > kReusedUpTo)
        return toUpperLatin1Own(text);
    TextBlock& block = reusedBlock();
    char16_t* out = block.data();
    if (!upperLatin1(text.data(), size, out).ascii)
        return toUpperBeyondAscii(QString(text));
    out[size] = u'\0';
    return automation::SharedText(RefPtr<const TextBlock>::retain(&block), out, size);
}

// Most values the filter meets are plain ASCII, where upper-casing is a
// table-free subtraction; Qt's Unicode tables take everything else. Text with
// no lower-case letter is returned as it is, shared, not copied.
Variant toUpper(const Variant& value)
{
    if (const automation::SharedText* shared = value.sharedTextOrNull(); shared && shared->isLatin1())
        return toUpperLatin1(shared->latin1());
    const QStringView text = value.stringRef();
    const qsizetype size = text.size();
    if (size > kReusedUpTo)
        return toUpperOwn(value, text);
    TextBlock& block = reusedBlock();
    char16_t* out = block.data();
    const AsciiUpper result = upperAscii(text.utf16(), size, out);
    if (!result.ascii)
        return toUpperBeyondAscii(text);
    if (!result.changed)
        return value;
    out[size] = u'\0';
    return automation::SharedText(RefPtr<const TextBlock>::retain(&block), out, size);
}

[[gnu::noinline]] Variant toUpperConverted(const Variant& value)
{
    return toUpper(Variant(value.toString()));
}

} // namespace

Variant UCase(const Variant& value)
{
    if (value.isString())
        return toUpper(value);
    if (value.isNull())
        return Variant::null();
    return toUpperConverted(value);
}

} // namespace forms

#include "automation/shared_text.h"

#include "automation/latin1_units.h"

#include <algorithm>
#include <new>

namespace automation {
namespace {

constexpr qsizetype kReusedUpTo = 1024;

// A filter walk reads one value per row and drops it before the next, so one
// block serves all their widened copies: when nobody holds the last copy any
// more, its memory is written again. A copy still held keeps the block, which
// is then replaced, so that copy stays as it is. The walk reaches the block
// through a plain pointer, a single load; the owner that frees it when the
// thread ends is touched only to replace it.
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

} // namespace

RefPtr<TextBlock> TextBlock::make(qsizetype units)
{
    auto [header, data] = QTypedArrayData<char16_t>::allocate(std::max<qsizetype>(units, 1));
    if (!header)
        throw std::bad_alloc();
    return RefPtr<TextBlock>::adopt(new TextBlock(QArrayDataPointer<char16_t>(header, data, 0)));
}

QString TextBlock::share(const char16_t* at, qsizetype size) const
{
    if (size == 0)
        return QStringLiteral("");
    m_data.d_ptr()->ref();
    return QString(QArrayDataPointer<char16_t>(m_data.d_ptr(), const_cast<char16_t*>(at), size));
}

void SharedText::widen() const
{
    const qsizetype size = ~m_size;
    RefPtr<TextBlock> wide
        = size <= kReusedUpTo ? RefPtr<TextBlock>::retain(&reusedBlock()) : TextBlock::make(size + 1);
    char16_t* out = wide->data();
    widenLatin1(static_cast<const char*>(m_at), size, out);
    out[size] = u'\0';
    m_block = std::move(wide);
    m_at = out;
    m_size = size;
}

} // namespace automation

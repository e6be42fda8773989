#include "automation/shared_text.h"

#include "automation/latin1_units.h"
#include "automation/reused_block.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace automation {
namespace {

// Widened copies of the values a filter walk reads, one a row.
struct Widened;

} // namespace

RefPtr<TextBlock> TextBlock::make(qsizetype units)
{
    auto [header, data] = QTypedArrayData<char16_t>::allocate(std::max<qsizetype>(units, 1));
    if (!header)
        throw std::bad_alloc();
    return RefPtr<TextBlock>::adopt(new TextBlock(QArrayDataPointer<char16_t>(header, data, 0)));
}

RefPtr<TextBlock> TextBlock::adoptLatin1(QByteArray bytes, qsizetype front)
{
    assert(front >= 0 && front <= bytes.size() && "the room before the text lies in its bytes");
    return RefPtr<TextBlock>::adopt(new TextBlock(std::move(bytes), front));
}

RefPtr<TextBlock> TextBlock::adoptUtf16(QString units, qsizetype front)
{
    assert(front >= 0 && front <= units.size() && "the room before the text lies in its units");
    // Its memory, as the QString holds it: the block reads from its start,
    // so the units go at the front of the allocation.
    if (units.data_ptr().freeSpaceAtBegin() != 0)
        units = QString(units.constData(), units.size());
    return RefPtr<TextBlock>::adopt(new TextBlock(std::move(units.data_ptr()), front));
}

QString TextBlock::share(const char16_t* at, qsizetype size) const
{
    assert(m_adopted.isNull() && "an adopted block holds Latin-1 text, which no QString can share");
    if (size == 0)
        return QStringLiteral("");
    m_data.d_ptr()->ref();
    return QString(QArrayDataPointer<char16_t>(m_data.d_ptr(), const_cast<char16_t*>(at), size));
}

void SharedText::widen() const
{
    const qsizetype size = ~m_size;
    RefPtr<TextBlock> wide = size <= kReusedBlockUnits ? RefPtr<TextBlock>::retain(&reusedBlock<Widened>())
                                                       : TextBlock::make(size + 1);
    char16_t* out = wide->data();
    widenLatin1(static_cast<const char*>(m_at), size, out);
    out[size] = u'\0';
    m_block = std::move(wide);
    m_at = out;
    m_size = size;
}

} // namespace automation

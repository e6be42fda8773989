#include "automation/shared_text.h"

#include <new>

namespace automation {

RefPtr<TextBlock> TextBlock::make(qsizetype units)
{
    auto [header, data] = QTypedArrayData<char16_t>::allocate(units);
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

} // namespace automation

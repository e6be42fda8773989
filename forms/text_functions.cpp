#include "forms/text_functions.h"

namespace forms {

automation::Variant UCase(const automation::Variant& value)
{
    if (value.isNull())
        return automation::Variant::null();
    if (value.isString())
        return value.stringRef().toUpper();
    return value.toString().toUpper();
}

} // namespace forms

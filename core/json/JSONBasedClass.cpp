/*
 * Both text forms go through the virtual ToJSON(), so a record type changes them by overriding
 * that alone.
 */
#include "core/json/JSONBasedClass.h"

namespace Selvik::Libs::JSON {

std::string JSONBasedClass::GetPageIndex(const std::string&) const { throw NotImplementedException(); }

std::string JSONBasedClass::ToString() const { return ToJSON().ToString(); }

std::string JSONBasedClass::ToString(int indent) const { return ToJSON().ToString(indent); }

}  // namespace Selvik::Libs::JSON

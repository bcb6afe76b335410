/*
 * Registers the two test types and their members under fixed names, linking Settings to its base
 * by the base's registered name.
 */
#include "tests/core/tools/IntrospectionTypes.h"

#include "platform/TypeRegistry.h"

namespace IntrospectionTests {

PLATFORM_REGISTER_TYPE(Base, "Tests.Introspection.Base").Member("level", &Base::level).Method("Reset", &Base::Reset);

// The order of these calls is the order the listings return, so moving a line breaks the tests
// that compare whole lists. A data pointer makes a field, a getter makes a property.
PLATFORM_REGISTER_TYPE(Settings, "Tests.Introspection.Settings")
    .Base("Tests.Introspection.Base")
    .Member("count", &Settings::count)
    .Member("ratio", &Settings::ratio)
    .Member("precise", &Settings::precise)
    .Member("flags", &Settings::flags)
    .Member("big", &Settings::big)
    .Member("enabled", &Settings::enabled)
    .Member("title", &Settings::title)
    .Member("limit", &Settings::limit)
    .Member("fixed", &Settings::fixed)
    .Member("tags", &Settings::tags)
    .Member("mode", &Settings::mode)
    .Member("offset", &Settings::offset)
    .Member("target", &Settings::target)
    .Member("volume", &Settings::Volume, &Settings::SetVolume)
    .Member("broken", &Settings::Broken)
    .Method("Ping", &Settings::Ping);

}  // namespace IntrospectionTests

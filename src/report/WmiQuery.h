#pragma once
// Reading one text property from the objects of a WQL query in "ROOT\CIMV2".

#include <cstddef>
#include <string>
#include <vector>

namespace torva {

// Values of `property` for up to `maxObjects` objects, in the order WMI returns
// them; an object whose property is null or not a text gives an empty value. Each call makes its
// own connection and initialises COM on the calling thread for its duration.
// Any COM or WMI failure gives the values read so far (usually none).
std::vector<std::wstring> WmiQueryTexts(const wchar_t* wql, const wchar_t* property,
                                        size_t maxObjects);

// The property of the first object, or empty.
std::wstring WmiQueryFirstText(const wchar_t* wql, const wchar_t* property);

}  // namespace torva

#pragma once
// Creation callback for element kinds beyond the built-in ones: each dialog
// host owns one and hands it to its containers, which ask it for names they
// do not know themselves.

#include <memory>
#include <string_view>

class CVxWindow;

class IVxControlCreator {
public:
    virtual ~IVxControlCreator() = default;
    // A new element of that kind, or null when the name is unknown.
    virtual std::unique_ptr<CVxWindow> CreateControl(std::string_view name) = 0;
};

#pragma once
// Builds the check leaf that a `leaf` element describes.

#include <memory>
#include <string>
#include <vector>

#include "rules/ICheckLeaf.h"

class TiXmlElement;

// Null when the mode is missing or unknown, or an attribute of the mode
// (or the leaf's id) is missing.
std::unique_ptr<ICheckLeaf> CreateCheckLeaf(const TiXmlElement& leaf);

// The check kinds this factory builds, in the order it matches them, each with
// its required attributes in order; tests compare it with the shared grammar table.
struct CheckLeafKind {
    std::string strMode;
    std::vector<std::string> attributes;
};
std::vector<CheckLeafKind> CheckLeafKinds();

#pragma once
// Builds the check leaf that a `leaf` element describes.

#include <memory>

#include "rules/ICheckLeaf.h"

class TiXmlElement;

// Null when the mode is missing or unknown, or an attribute of the mode
// (or the leaf's id) is missing.
std::unique_ptr<ICheckLeaf> CreateCheckLeaf(const TiXmlElement& leaf);

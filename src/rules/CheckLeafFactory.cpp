/*
 * Turns a leaf XML element into a concrete check leaf by looking up its mode in a fixed table.
 * Each row gives a mode name, the attributes it requires in the order its maker reads them, and a
 * maker that converts those strings into the leaf's constructor arguments. CreateCheckLeaf fills a
 * LeafArgs from the element and calls the maker of the first matching row. CheckLeafKinds exposes
 * the same table, so its modes and attributes can be compared elsewhere.
 */
#include "rules/CheckLeafFactory.h"

#include <tinyxml.h>

#include <string>

#include "base/StringConv.h"
#include "rules/KBarUserLeaf.h"
#include "rules/KCityBlackListLeaf.h"
#include "rules/KConnectVpnLeaf.h"
#include "rules/KDriverLeaf.h"
#include "rules/KFullPathFileLeaf.h"
#include "rules/KKernalObjectLeaf.h"
#include "rules/KOSVersionLeaf.h"
#include "rules/KRegFileLeaf.h"
#include "rules/KRegLeaf.h"
#include "rules/KServiceLeaf.h"
#include "rules/KUninstCountAndTimeLeaf.h"
#include "rules/KUninstCountsLeaf.h"
#include "rules/KVarExFileLeaf.h"
#include "rules/KWorkInVMvareLeaf.h"

namespace {

// No mode needs more than five attributes; the reg and regfile rows use all five slots.
constexpr size_t kMaxAttributes = 5;

// The attributes of one leaf in the order its mode lists them.
struct LeafArgs {
    int32_t id = 0;
    std::string values[kMaxAttributes];

    // Index i is the i-th attribute in the mode's list, not in the element; text arguments are
    // widened from ANSI.
    std::wstring Text(size_t i) const { return torva::AnsiToWide(values[i]); }
    // Numeric arguments are read with LeadingInt from the stored attribute text.
    int32_t Int(size_t i) const { return torva::LeadingInt(std::string_view(values[i])); }
};

using LeafMaker = std::unique_ptr<ICheckLeaf> (*)(const LeafArgs&);

struct LeafMode {
    const char* mode;
    const char* attributes[kMaxAttributes];  // required, null-terminated when fewer
    LeafMaker make;
};

// Table order decides the first match; the names are matched without case.
const LeafMode kModes[] = {
    {"reg",
     {"mainkey", "subkey", "keyname", "wow64", "keytype"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         // Mainkey, subkey and keyname are passed as text, while wow64 and keytype are read as
         // numbers.
         return std::make_unique<KRegLeaf>(a.id, a.Text(0), a.Text(1), a.Text(2), a.Int(3),
                                           a.Int(4));
     }},
    {"service",
     {"name"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         return std::make_unique<KServiceLeaf>(a.id, a.Text(0));
     }},
    {"kernelobject",
     {"name", "type"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         // The constructor takes the type before the name, so index 1 (type) is passed first and
         // index 0 (name) second, the reverse of the table order.
         return std::make_unique<KKernalObjectLeaf>(a.id, a.Text(1), a.Text(0));
     }},
    {"driver",
     {"name"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         return std::make_unique<KDriverLeaf>(a.id, a.Text(0));
     }},
    {"regfile",
     {"mainkey", "subkey", "keyname", "name", "wow64"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         return std::make_unique<KRegFileLeaf>(a.id, a.Text(0), a.Text(1), a.Text(2), a.Text(3),
                                               a.Int(4));
     }},
    {"varexfile",
     {"path", "name"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         return std::make_unique<KVarExFileLeaf>(a.id, a.Text(0), a.Text(1));
     }},
    {"fullpathfile",
     {"path", "name"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         return std::make_unique<KFullPathFileLeaf>(a.id, a.Text(0), a.Text(1));
     }},
    {"osversion",
     {"versionvalue"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         return std::make_unique<KOSVersionLeaf>(a.id, a.Int(0));
     }},
    {"uninstcounts",
     {"switch", "Interval", "count", "param"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         // All four attributes of this mode are read as numbers, in table order.
         return std::make_unique<KUninstCountsLeaf>(a.id, a.Int(0), a.Int(1), a.Int(2), a.Int(3));
     }},
    {"cityblacklist",
     {"percent", "cityid"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         // Percent is numeric and the city id stays text.
         return std::make_unique<KCityBlackListLeaf>(a.id, a.Int(0), a.Text(1));
     }},
    {"vpn",
     {"switch"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         return std::make_unique<KConnectVpnLeaf>(a.id, a.Int(0));
     }},
    {"vmvare",
     {"switch"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         return std::make_unique<KWorkInVMvareLeaf>(a.id, a.Int(0));
     }},
    {"uninstcountandtime",
     {"Interval", "count"},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         return std::make_unique<KUninstCountAndTimeLeaf>(a.id, a.Int(0), a.Int(1));
     }},
    {"baruser",
     {},
     [](const LeafArgs& a) -> std::unique_ptr<ICheckLeaf> {
         // This mode requires no attributes: its empty list makes the attribute loop stop at once,
         // and the leaf gets only the id.
         return std::make_unique<KBarUserLeaf>(a.id);
     }},
};

}  // namespace

std::unique_ptr<ICheckLeaf> CreateCheckLeaf(const TiXmlElement& leaf) {
    // Both mode and id must be present, even for a mode that needs no other attributes.
    const char* mode = leaf.Attribute("mode");
    const char* id = leaf.Attribute("id");
    if (!mode || !id)
        return nullptr;
    // Only the first row whose mode matches is tried; a later row with the same name would never
    // be reached.
    for (const LeafMode& entry : kModes) {
        if (!torva::EqualsNoCase(std::string_view(mode), std::string_view(entry.mode)))
            continue;
        LeafArgs args;
        // The id text is not checked beyond what LeadingInt reads from it.
        args.id = torva::LeadingInt(std::string_view(id));
        // The loop stops at the first null slot, which aggregate initialisation puts in every slot
        // after the listed names; e.g. service reads only name.
        for (size_t i = 0; i < kMaxAttributes && entry.attributes[i]; ++i) {
            const char* value = leaf.Attribute(entry.attributes[i]);
            // A single missing required attribute rejects the whole leaf; no default is used.
            if (!value)
                return nullptr;
            args.values[i] = value;
        }
        return entry.make(args);
    }
    return nullptr;
}

std::vector<CheckLeafKind> CheckLeafKinds() {
    std::vector<CheckLeafKind> kinds;
    for (const LeafMode& entry : kModes) {
        // Each kind copies the mode name and, in table order, the required attributes up to the
        // first null slot, the same ones CreateCheckLeaf reads.
        CheckLeafKind kind{entry.mode, {}};
        for (size_t i = 0; i < kMaxAttributes && entry.attributes[i]; ++i)
            kind.attributes.push_back(entry.attributes[i]);
        kinds.push_back(std::move(kind));
    }
    return kinds;
}

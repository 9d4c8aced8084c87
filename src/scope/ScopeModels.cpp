#include "scope/ScopeModels.h"

#include <array>

namespace korvane {

namespace {

// Codes 1 to 6 the first series, 10 to 20 the B series, 21 to 26 the C series; other parts of
// the program test these ranges, and 20 alone is the 600 MHz model.
constexpr std::array<ScopeModelEntry, 21> Models = {{
    {"3012", 1, 100},   {"3014", 2, 100},   {"3032", 3, 300},   {"3034", 4, 300},
    {"3052", 5, 500},   {"3054", 6, 500},   {"3014B", 10, 100}, {"3012B", 11, 100},
    {"3024B", 12, 200}, {"3032B", 13, 300}, {"3034B", 14, 300}, {"3052B", 15, 500},
    {"3044B", 16, 400}, {"3054B", 18, 500}, {"3064B", 20, 600}, {"3012C", 21, 100},
    {"3014C", 22, 100}, {"3032C", 23, 300}, {"3034C", 24, 300}, {"3052C", 25, 500},
    {"3054C", 26, 500},
}};

} // namespace

const ScopeModelEntry* FindScopeModel(const std::string& modelNumber) {
    for (const ScopeModelEntry& entry : Models)
        if (modelNumber == entry.number) return &entry;
    return nullptr;
}

} // namespace korvane

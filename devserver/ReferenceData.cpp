/*
 * Gives the two preset sizes of the data set and finds a product or territory by its id with a
 * linear search.
 */
#include "ReferenceData.h"

using namespace Qt::Literals::StringLiterals;

namespace devserver {

ReferenceData::Scale ReferenceData::Scale::small()
{
    // Enough of each kind for the demo and the tests, small enough to load in a moment.
    Scale scale{40, 30, 3, 12, 5, 40, 60, 10, 8};
    // The nine counts above follow the member order of Scale; variedLines comes after them and is
    // false unless set.
    scale.variedLines = true;
    return scale;
}

ReferenceData::Scale ReferenceData::Scale::large()
{
    return {20000, 50000, 3, 200, 5, 2000, 1700, 500, 5000};
}

std::optional<ReferenceData::Scale> ReferenceData::Scale::named(const QString& name)
{
    if (name == "small"_L1)
        return small();
    if (name == "large"_L1)
        return large();
    return std::nullopt;
}

// The pointer leads into products, so it must not be kept across a change to that list.
const ReferenceData::Product* ReferenceData::product(const QString& id) const
{
    for (const Product& p : products) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

const ReferenceData::Territory* ReferenceData::territory(const QString& id) const
{
    for (const Territory& t : territories) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

} // namespace devserver

#pragma once

#include "platform/store/ManagedObjectModel.h"

#include <memory>

// The application's store model "Kestrova_iOS": every entity, attribute, relationship and
// delete rule the screens and importers use.
class KestrovaModel
{
public:
    static QString name();
    static std::shared_ptr<ManagedObjectModel> create();
};

/*
 * Stores one sort key, moving the by-value string into place.
 */
#include "platform/store/SortDescriptor.h"

SortDescriptor::SortDescriptor(QString key, bool ascending, Comparison comparison)
    : m_key(std::move(key))
    , m_ascending(ascending)
    , m_comparison(comparison)
{}

/*
 * Starts a request for one entity, with everything else at its defaults.
 */
#include "platform/store/FetchRequest.h"

FetchRequest::FetchRequest(QString entityName)
    : m_entityName(std::move(entityName))
{}

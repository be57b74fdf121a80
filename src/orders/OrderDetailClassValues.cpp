/*
 * Holds one process-wide set of form values; every getter and setter reaches the same instance
 * through values().
 */
#include "orders/OrderDetailClassValues.h"

// Created at the first call and handed out by reference, so a write through it is seen by all
// later readers.
OrderDetailClassValues::Values& OrderDetailClassValues::values()
{
    static Values values;
    return values;
}

QString OrderDetailClassValues::activeSignature()
{
    return values().activeSignature;
}

void OrderDetailClassValues::setActiveSignature(const QString& value)
{
    values().activeSignature = value;
}

QString OrderDetailClassValues::preventEdit()
{
    return values().preventEdit;
}

void OrderDetailClassValues::setPreventEdit(const QString& value)
{
    values().preventEdit = value;
}

OptionalText OrderDetailClassValues::globsig()
{
    return values().globsig;
}

void OrderDetailClassValues::setGlobsig(const OptionalText& value)
{
    values().globsig = value;
}

std::optional<QVariantList> OrderDetailClassValues::globprod()
{
    return values().globprod;
}

std::optional<QVariantList> OrderDetailClassValues::globhcp()
{
    return values().globhcp;
}

// The three texts are wiped at each load, while a list that already exists is kept as it is.
void OrderDetailClassValues::resetForFormLoad()
{
    Values& v = values();
    v.activeSignature = QString();
    v.preventEdit = QString();
    v.globsig = QString();
    if (!v.globprod)
        v.globprod = QVariantList();
    if (!v.globhcp)
        v.globhcp = QVariantList();
}

// Unlike a form load, this also takes the two lists away; the next load makes them anew.
void OrderDetailClassValues::resetAll()
{
    values() = Values();
}

/*
 * Declares a one-shot SHA-256 digest that returns its 32 raw bytes.
 */
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// SHA-256 digests.
class Sha256
{
public:
    static constexpr qsizetype digestLength = 32;

    static QByteArray digest(QByteArrayView data);
};

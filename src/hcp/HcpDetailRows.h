#pragma once

#include "platform/foundation/OptionalText.h"

#include <QList>
#include <QString>

class HealthCareProfessional;

// What the HCP detail screen's table holds: its sections (four, or five with the POL history
// when the client option is exactly "YES"), their titles, and the label and value of each row
// of the name, communication and address sections. Missing values show as empty texts.
class HcpDetailRows
{
public:
    enum Section {
        NameSection = 0,
        CommunicationSection,
        AddressSection,
        OrderHistory,
        PolOrderHistory
    };

    struct Row
    {
        QString label; // localised; empty for the address row
        QString value;
    };

    static int numberOfSections(const OptionalText& showPolOrders);
    // Localised.
    static QString sectionTitle(int section);
    // The rows of sections 0 to 2; none for the history sections.
    static QList<Row> rows(int section, const HealthCareProfessional& hcp);
    // A history section's row count: its counter, or 1 (the placeholder) while it has none.
    static int historyRowCount(const std::optional<int>& counter);
};

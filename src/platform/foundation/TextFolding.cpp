#include "platform/foundation/TextFolding.h"

QString TextFolding::fold(const QString& text, Options options)
{
    QString result = text;
    if (options.testFlag(DiacriticInsensitive)) {
        const QString decomposed = text.normalized(QString::NormalizationForm_KD);
        result.clear();
        result.reserve(decomposed.size());
        for (const QChar c : decomposed) {
            const QChar::Category category = c.category();
            if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
                category != QChar::Mark_Enclosing)
                result.append(c);
        }
    }
    if (options.testFlag(CaseInsensitive))
        result = result.toCaseFolded();
    return result;
}

bool TextFolding::beginsWith(const QString& text, const QString& prefix, Options options)
{
    return fold(text, options).startsWith(fold(prefix, options));
}

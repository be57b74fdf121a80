/*
 * Builds the schema for the store tests, a new model on each call. Entities refer to one another
 * by name, so Item can point to Folder before Folder is added. Each relationship is declared on
 * both sides, and each side names the other as its inverse.
 */
#pragma once

#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectModel.h"

#include <memory>

// A small model that exercises every kind and both delete rules: Shelf -< Folder (nullify),
// Folder -< Item (cascade); Item derives "initial", the first character of v.
class TestModel
{
public:
    // withExtra false builds the older version: Item without "extra", and no Note entity.
    static std::shared_ptr<ManagedObjectModel> create(bool withExtra = true)
    {
        using Kind = AttributeDescription::Kind;
        using Rule = RelationshipDescription::DeleteRule;
        auto model = std::make_shared<ManagedObjectModel>(QStringLiteral("Test"));
        // The reference is used again for "extra" below, before another entity is added to the
        // model.
        EntityDescription& item = model->addEntity(QStringLiteral("Item"));
        item.addAttribute(QStringLiteral("label"), Kind::Text)
            .addAttribute(QStringLiteral("v"), Kind::Text)
            .addAttribute(QStringLiteral("qty"), Kind::Integer)
            .addAttribute(QStringLiteral("price"), Kind::Decimal)
            .addAttribute(QStringLiteral("flag"), Kind::Boolean)
            .addAttribute(QStringLiteral("when"), Kind::Date)
            .addAttribute(QStringLiteral("blob"), Kind::Bytes)
            .addAttribute(QStringLiteral("list"), Kind::Transformable)
            .addToOne(QStringLiteral("folder"), QStringLiteral("Folder"), QStringLiteral("items"))
            .addDerivedValue(QStringLiteral("initial"), [](const ManagedObject& object) {
                // If there is no text for v, value_or() supplies an empty string, and left(1) of
                // that is empty too. "pear" gives "p".
                const QString text =
                    ValueText::variantText(object.value(QStringLiteral("v"))).value_or(QString());
                return QVariant(text.left(1));
            });
        if (withExtra)
            item.addAttribute(QStringLiteral("extra"), Kind::Text);
        // Cascade sits on the to-many side: deleting a Folder deletes its Items.
        model->addEntity(QStringLiteral("Folder"))
            .addAttribute(QStringLiteral("name"), Kind::Text)
            .addToMany(QStringLiteral("items"), QStringLiteral("Item"), QStringLiteral("folder"),
                       Rule::Cascade)
            .addToOne(QStringLiteral("shelf"), QStringLiteral("Shelf"), QStringLiteral("folders"));
        // With Nullify, deleting a Shelf keeps its Folders and only clears their "shelf".
        model->addEntity(QStringLiteral("Shelf"))
            .addAttribute(QStringLiteral("name"), Kind::Text)
            .addToMany(QStringLiteral("folders"), QStringLiteral("Folder"), QStringLiteral("shelf"),
                       Rule::Nullify);
        if (withExtra)
            model->addEntity(QStringLiteral("Note"))
                .addAttribute(QStringLiteral("text"), Kind::Text);
        return model;
    }
};

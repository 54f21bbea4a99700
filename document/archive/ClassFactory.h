// The factories the class registries hold: one static object per registered class, building
// the object with its defaults and then reading its record.
#pragma once

#include "document/archive/Archive.h"
#include "document/archive/ClassRegistry.h"

#include <memory>

// What a registered class's record looks like after the header the registry consumed.
enum class RecordForm
{
    // The class's own fields, read by X::Read(archive, version).
    OwnFields,
    // No fields of its own: the base record's header follows at once, and the base reader takes
    // that header's version: X::Read(archive, baseVersion).
    FieldlessBaseVersion,
    // No fields of its own, and a base reader that takes no version: X::Read(archive).
    FieldlessNoVersion,
    // No fields of its own, and nothing after the base record's header.
    FieldlessHeaderOnly,
};

// Reads the record body of object per Form. Failures show in the archive's failed state.
template <class X, RecordForm Form>
void ReadRecordBody(X& object, InArchive& archive, int version)
{
    if constexpr (Form == RecordForm::OwnFields)
    {
        static_cast<void>(object.Read(archive, version));
    }
    else
    {
        // The version given with the registered header is not used: the base header's is.
        int baseVersion = 0;
        if (!archive.ReadRecordHeader(baseVersion))
            return;
        if constexpr (Form == RecordForm::FieldlessBaseVersion)
            static_cast<void>(object.Read(archive, baseVersion));
        else if constexpr (Form == RecordForm::FieldlessNoVersion)
            static_cast<void>(object.Read(archive));
    }
}

// X with its defaults, then its record body: fields an older version lacks keep the defaults.
template <class X, RecordForm Form>
std::unique_ptr<X> CreateFromRecord(InArchive& archive, int version)
{
    auto object = std::make_unique<X>();
    ReadRecordBody<X, Form>(*object, archive, version);
    return object;
}

// The main registry's factory for class X.
template <class X, RecordForm Form = RecordForm::OwnFields, class Base = QN_ABObj_Constructor>
class IOF_Virtual_ReaderT : public IOF_Virtual_Reader<Base>
{
public:
    std::unique_ptr<Base> Create(InArchive& archive, int version) const override
    {
        return CreateFromRecord<X, Form>(archive, version);
    }
};

// A family registry's factory for class X of family Base.
template <class X, class Base, RecordForm Form = RecordForm::OwnFields>
class IOF_Virtual_ReaderT_II : public IOF_Virtual_ReaderII<Base>
{
public:
    std::unique_ptr<Base> Create(InArchive& archive, int version) const override
    {
        return CreateFromRecord<X, Form>(archive, version);
    }

    std::unique_ptr<Base> CreateDefault() const override { return std::make_unique<X>(); }
};

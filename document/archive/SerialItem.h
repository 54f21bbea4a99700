// The base of every serialisable class. Reading is not virtual: each class has a Read that its
// factory or its owner calls with the archive and the record's version.
#pragma once

class OutArchive;

class QN_IOF_Item
{
public:
    virtual ~QN_IOF_Item() = default;

    // Writes the class's record: its header, its fields, then its base class's record.
    virtual void Write(OutArchive& archive) const = 0;
};

// A listener that counts the changes it hears and keeps the source of the last one.
#pragma once

#include "document/params/Parameter.h"

class CountingListener : public MediaControl
{
public:
    void OnChanged(MediaControl* source) override
    {
        ++calls;
        lastSource = source;
    }
    int calls = 0;
    MediaControl* lastSource = nullptr;
};

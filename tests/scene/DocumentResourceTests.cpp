// The document a module carries: this test program carries the demo document as "DDS" 107; a
// system module carries none.
#include "show/slides/DocumentResource.h"
#include "show/slides/SlideShow.h"

#include <gtest/gtest.h>

TEST(DocumentResource, LoadsTheModulesDocumentOrFailsWithItsCode)
{
    const struct
    {
        const char* fault;
        HMODULE module;
        HRESULT result;
    } cases[] = {
        {"the program's own document did not load", GetModuleHandleW(nullptr), S_OK},
        {"a module without a document did not fail with 0x8200000b",
         GetModuleHandleW(L"kernel32.dll"), static_cast<HRESULT>(0x8200000Bu)},
        {"no module at all did not fail with 0x8200000b", nullptr,
         static_cast<HRESULT>(0x8200000Bu)},
    };
    for (const auto& c : cases)
    {
        LoadedDocument document;
        EXPECT_EQ(LoadDocumentFromModule(c.module, document), c.result) << c.fault;
        EXPECT_EQ(static_cast<bool>(document.show), SUCCEEDED(c.result)) << c.fault;
    }
}

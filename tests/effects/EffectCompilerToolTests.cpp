// The compiler run as the build runs it: a faulty description or shader gives a message with
// the file and line, exit code 1 and no binary, not even a stale one.
#include "tests/effects/EffectFiles.h"
#include "tests/device/TestDevice.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// Runs the effect compiler as a separate process on small descriptions written to a scratch
// directory, then judges it by exit code, output text and the file it leaves. RunCompiler sends
// the child's output and errors to a file beside the binary and returns them as a ToolRun. The
// faulty cases look for a message and an absent binary; the good case goes on to load the result
// with D3DX and read back a default value.
struct ToolRun
{
    // Neither 0 nor 1, so a run that never started fails the exit code check in both tests.
    DWORD exitCode = 0xFFFFFFFF;
    std::string errors;
};

struct HandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

std::string ScratchPath(const std::string& name)
{
    return std::string(QUORRIX_TEST_SCRATCH_DIR) + "/" + name;
}

void WriteText(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the compiler opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

ToolRun RunCompiler(const std::string& input, const std::string& output)
{
    const std::string errorsPath = output + ".errors";
    // TRUE makes the file handle inheritable; without it the child could not write to it.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    ToolRun run;
    {
        // The enclosing block closes this write handle before the file is read back below.
        HANDLE opened = CreateFileA(errorsPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE)
            return run;
        const Handle errors(opened);
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdError = errors.get();
        startup.hStdOutput = errors.get();
        // The quotes keep paths with spaces together as single arguments.
        std::string command =
            "\"" + std::string(QUORRIX_FXC_PATH) + "\" \"" + input + "\" \"" + output + "\"";
        PROCESS_INFORMATION process = {};
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                            &startup, &process))
            return run;
        const Handle processHandle(process.hProcess);
        const Handle threadHandle(process.hThread);
        // After a minute the wait gives up; the exit code of a process still running reads as 259,
        // which neither test accepts.
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
    }
    const std::vector<uint8_t> text = ReadWholeFile(errorsPath);
    run.errors.assign(text.begin(), text.end());
    return run;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Uses a shader named S and is appended after it, so the line numbers expected in the messages do
// not shift.
const char kGoodTechnique[] = "technique T\n"
                              "    pass P\n"
                              "        PixelShader = S\n"
                              "    end\n"
                              "end\n";
} // namespace

TEST(EffectCompilerTool, FaultsGiveFileAndLineAndNoBinary)
{
    // The result is ignored because the directory may already exist.
    CreateDirectoryA(QUORRIX_TEST_SCRATCH_DIR, nullptr);
    const struct
    {
        const char* fault;
        const char* file;
        std::string text;
        std::string message; // expected in the output, file and line first
    } cases[] = {
        {"an instruction the assembler does not know", "bad-asm.fx.txt",
         std::string("pixelshader S\n    asm\n        ps_2_0\n        bogus r0, r1\n"
                     "        mov oC0, r0\nend\n") +
             kGoodTechnique,
         "bad-asm.fx.txt:3: shader 'S' does not assemble"},
        {"a pixel shader block holding vertex assembly", "wrong-kind.fx.txt",
         std::string("pixelshader S\n    asm\n        vs_2_0\n        dcl_position v0\n"
                     "        mov oPos, v0\nend\n") +
             kGoodTechnique,
         "wrong-kind.fx.txt:1: shader 'S' is declared as a pixel shader"},
        {"an unknown state", "bad-state.fx.txt",
         "technique T\n    pass P\n        CullMood = NONE\n    end\nend\n",
         "bad-state.fx.txt:3: unknown state 'CullMood'"},
    };
    for (const auto& c : cases)
    {
        const std::string input = ScratchPath(c.file);
        const std::string output = input + ".fxo";
        WriteText(input, c.text);
        // With a file already in place, the compiler has to remove it; merely writing nothing
        // would not pass.
        WriteText(output, "stale binary of an earlier build");
        const ToolRun run = RunCompiler(input, output);
        EXPECT_EQ(run.exitCode, 1u) << c.fault;
        // A substring search, since the output may put the directory before the file name.
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.fault << ": " << run.errors;
        EXPECT_FALSE(FileExists(output)) << c.fault << ": the stale binary is left";
    }
}

TEST(EffectCompilerTool, WritesALoadableEffectForAGoodDescription)
{
    CreateDirectoryA(QUORRIX_TEST_SCRATCH_DIR, nullptr);
    const std::string input = ScratchPath("good.fx.txt");
    const std::string output = input + ".fxo";
    WriteText(input, std::string("parameter float Amp = 0.5\n"
                                 "pixelshader S\n    constant Amp c0\n    asm\n"
                                 "        ps_2_0\n        mov r0, c0.x\n        mov oC0, r0\n"
                                 "end\n") +
                         kGoodTechnique);
    const ToolRun run = RunCompiler(input, output);
    ASSERT_EQ(run.exitCode, 0u) << run.errors;
    TestDevice device;
    ASSERT_TRUE(device.Device()) << device.Describe();
    const std::vector<uint8_t> bytes = ReadWholeFile(output);
    DX_ComPtr<ID3DXEffect> effect;
    ASSERT_EQ(D3DXCreateEffect(device.Device(), bytes.data(), UINT(bytes.size()), nullptr, nullptr,
                               0, nullptr, &effect, nullptr),
              S_OK);
    float amp = 0;
    EXPECT_EQ(effect->GetFloat("Amp", &amp), S_OK);
    // 0.5 is exact in binary, so plain equality holds.
    EXPECT_EQ(amp, 0.5f) << "the default value";
}

// quorrix-fxc DESCRIPTION OUTPUT: compiles an effect description into a compiled D3DX effect.
// On any fault it prints "file:line: message", leaves no output file and exits with 1.
#include "tools/effect-compiler/EffectParser.h"
#include "tools/effect-compiler/EffectWriter.h"
#include "tools/effect-compiler/ShaderAssembler.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{
bool ReadText(const std::string& path, std::string& text)
{
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so a disk that fills up at the end is noticed by the
    // test below. A failed open is caught there as well, because writing to an unopened stream
    // sets its error state.
    out.close();
    return !out.fail();
}

// Returns the exit code so that each step of Compile can report and leave in one statement.
int Fail(const std::string& message, const std::string& output)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::remove(output.c_str()); // a stale binary must not look up to date
    return 1;
}

int Compile(const std::string& input, const std::string& output)
{
    std::string text;
    if (!ReadText(input, text))
        return Fail(input + ": cannot be read", output);
    const EffectParseResult parsed = EffectParser::Parse(text, input);
    if (!parsed.description)
        return Fail(parsed.error, output);

    // Filled in the order of the description's shaders, because EffectWriter::Write pairs code and
    // shader by index.
    std::vector<std::vector<uint8_t>> shaderCode;
    for (const auto& shader : parsed.description->shaders)
    {
        AssembleResult assembled = ShaderAssembler::Assemble(shader, input);
        if (!assembled.code)
            return Fail(assembled.error, output);
        shaderCode.push_back(std::move(*assembled.code));
    }
    const EffectWriteResult written = EffectWriter::Write(*parsed.description, shaderCode);
    // The writer reports message and line separately, so the file position is put in front here;
    // the assembler's message already carries its own.
    if (!written.bytes)
        return Fail(input + ":" + std::to_string(written.line) + ": " + written.error, output);
    if (!WriteBytes(output, *written.bytes))
        return Fail(output + ": cannot be written", output);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: quorrix-fxc DESCRIPTION OUTPUT\n");
        // Wrong usage exits with 2, apart from the 1 of a failed compile, and removes no file.
        return 2;
    }
    return Compile(argv[1], argv[2]);
}

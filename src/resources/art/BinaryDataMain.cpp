// Writes BinaryData.h and BinaryData.cpp: every embedded resource as a named
// constant, plus lookup by generated name. The bytes are pulled in by the
// assembler, which keeps the build fast however large the images are.
//
// usage: vesk_binarydata OUTPUT_FOLDER FILE...
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
/** The generated name: spaces and dots become underscores, and anything but
    letters, digits and underscores is dropped. */
std::string generatedName (const std::string& path)
{
    // "art/Lock-Open.svg" becomes "LockOpen_svg": the folder goes, the hyphen is dropped and the
    // dot turns into an underscore.
    const auto slash = path.find_last_of ('/');
    const std::string file = slash == std::string::npos ? path : path.substr (slash + 1);
    std::string out;
    for (char c : file)
    {
        if (c == ' ' || c == '.')
            out += '_';
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            out += c;
    }
    return out;
}

std::string baseName (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

// Must stay in step with the loop written into getNamedResource below, or the generated case
// labels would no longer match. Unsigned arithmetic wraps on overflow in both. "ab" gives 97 * 31
// + 98 = 3105.
unsigned int nameHash (const std::string& name)
{
    unsigned int h = 0;
    for (unsigned char c : name)
        h = 31u * h + c;
    return h;
}

long fileSize (const std::string& path)
{
    // Opening at the end makes the read position equal to the size; -1 tells the caller that the
    // file did not open.
    std::ifstream in (path, std::ios::binary | std::ios::ate);
    return in ? (long) in.tellg() : -1;
}
} // namespace

// Checks the names, then writes both outputs side by side: one symbol per file, then the lookup
// switch and the two name lists. Success is told by the exit status and not by the presence of the
// outputs, since a resource that cannot be read ends the run after they have been opened.
int main (int argc, char** argv)
{
    // At least one resource is required, so the generated arrays are never empty.
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: vesk_binarydata OUTPUT_FOLDER FILE...\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::string> files (argv + 2, argv + argc);

    // Lookup goes by hash alone, so every name must hash differently.
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            if (nameHash (generatedName (files[i])) == nameHash (generatedName (files[j])))
            {
                // Two files with the same generated name also land here, for example the same file
                // name in two folders. Letting them through would give duplicate case labels in
                // the generated switch.
                std::fprintf (stderr, "vesk_binarydata: %s and %s share a name hash\n", files[i].c_str(), files[j].c_str());
                return 1;
            }

    // The folder must already exist, as a file stream does not create it. If opening fails, later
    // writes do nothing and the return value at the end reports it.
    std::ofstream h (folder + "/BinaryData.h"), cpp (folder + "/BinaryData.cpp");
    h << "#pragma once\n\nnamespace BinaryData\n{\n";
    cpp << "#include \"BinaryData.h\"\n\n#include <string_view>\n\n";

    for (size_t i = 0; i < files.size(); ++i)
    {
        const long size = fileSize (files[i]);
        if (size < 0)
        {
            std::fprintf (stderr, "vesk_binarydata: cannot read %s\n", files[i].c_str());
            return 1;
        }
        const auto name = generatedName (files[i]);
        // The index keeps assembler symbols unique and free of characters from the file name.
        const auto symbol = "vesk_resource_" + std::to_string (i);
        h << "    extern const char* " << name << ";\n    const int " << name << "Size = " << size << ";\n\n";
        // The path goes to the assembler as given, so it must resolve when the generated source is
        // compiled, not just now. Apple's C symbols carry a leading underscore, hence the two
        // spellings of the label. Both branches align to 16 bytes and add a zero byte, so a text
        // resource can be read as a C string; the size in the header leaves that byte out. The
        // last directive of each branch leaves the data section again, so that the compiler's own
        // output is not placed there.
        cpp << "#if defined(__APPLE__)\n"
            << "asm (\".section __TEXT,__const\\n.globl _" << symbol << "\\n.p2align 4\\n_" << symbol
            << ":\\n.incbin \\\"" << files[i] << "\\\"\\n.byte 0\\n.text\\n\");\n"
            << "#else\n"
            << "asm (\".section .rodata\\n.global " << symbol << "\\n.balign 16\\n" << symbol
            << ":\\n.incbin \\\"" << files[i] << "\\\"\\n.byte 0\\n.previous\\n\");\n"
            << "#endif\n"
            << "extern \"C\" const char " << symbol << "[];\n"
            << "const char* BinaryData::" << name << " = " << symbol << ";\n\n";
    }

    h << "    /** The bytes of a resource by generated name, with its size; null and 0 when there is none. */\n"
         "    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);\n\n"
         "    /** The source file name of a resource, or null. */\n"
         "    const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8);\n\n"
         "    extern const char* namedResourceList[];\n    extern const char* originalFilenames[];\n"
         "    const int namedResourceListSize = " << files.size() << ";\n}\n";

    // The generated loop repeats nameHash; the cast to unsigned char keeps bytes above 127 from
    // being sign-extended.
    cpp << "const char* BinaryData::getNamedResource (const char* resourceNameUTF8, int& numBytes)\n{\n"
           "    unsigned int hash = 0;\n    if (resourceNameUTF8 != nullptr)\n"
           "        while (*resourceNameUTF8 != 0)\n            hash = 31 * hash + (unsigned int) (unsigned char) *resourceNameUTF8++;\n\n"
           "    switch (hash)\n    {\n";
    for (const auto& f : files)
    {
        const auto name = generatedName (f);
        // The stream is set back to decimal at once, because the base setting would otherwise stay
        // for later numbers.
        cpp << "        case 0x" << std::hex << nameHash (name) << std::dec << ": numBytes = " << name << "Size; return " << name << ";\n";
    }
    cpp << "        default: break;\n    }\n\n    numBytes = 0;\n    return nullptr;\n}\n\n";

    // Both lists are written in the order of the files, since getNamedResourceOriginalFilename
    // finds an index in the first and uses it in the second.
    cpp << "const char* BinaryData::namedResourceList[] =\n{\n";
    for (const auto& f : files)
        cpp << "    \"" << generatedName (f) << "\",\n";
    cpp << "};\n\nconst char* BinaryData::originalFilenames[] =\n{\n";
    for (const auto& f : files)
        cpp << "    \"" << baseName (f) << "\",\n";
    // This lookup compares the whole name rather than its hash.
    cpp << "};\n\nconst char* BinaryData::getNamedResourceOriginalFilename (const char* resourceNameUTF8)\n{\n"
           "    if (resourceNameUTF8 == nullptr)\n        return nullptr;\n"
           "    for (int i = 0; i < namedResourceListSize; ++i)\n"
           "        if (std::string_view (namedResourceList[i]) == resourceNameUTF8)\n            return originalFilenames[i];\n"
           "    return nullptr;\n}\n";

    return h && cpp ? 0 : 1;
}

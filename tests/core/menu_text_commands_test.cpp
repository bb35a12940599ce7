// --import where the memory runs out: the option fails with the reason, as it
// does for any other failure, instead of the process dying of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "core/menu_text_commands.h"
#include "support/files.h"

namespace {

// While a test sets it, every allocation of this size or more fails.
size_t failingFrom = SIZE_MAX;

}  // namespace

void* operator new(size_t size) {
    if (size >= failingFrom) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }

namespace {

TEST(MenuTextCommands, AnImportThatRunsOutOfMemoryFailsWithTheReason) {
    const std::filesystem::path folder = MakeTemporaryFolder("menu_text_commands_");
    const std::filesystem::path text = folder / "big.txt";
    // Good text, half a megabyte of it a comment: reading it needs more than is left.
    WriteFile(text, "[1]\nname = Big\n#" + std::string(512 * 1024, '-') + "\n");
    testing::internal::CaptureStderr();
    failingFrom = 256 * 1024;
    const int status = ImportMenu(text.string());
    failingFrom = SIZE_MAX;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said, "menu: " + text.string() + ": Out of memory\n");
    std::filesystem::remove_all(folder);
}

}  // namespace

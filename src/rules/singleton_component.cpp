/*
 * Turns a compiler's type name into the short class name that the "is nothing" log message shows.
 */
#include "rules/singleton_component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace bolubo {

std::string ReadableTypeName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && readable ? readable.get() : mangled;
    // Only the part after the last "::" stays, so bolubo::GameManager gives GameManager.
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace bolubo

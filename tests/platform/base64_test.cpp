// Base64 as the save file uses it: what it encodes decodes back, and text that is not Base64
// (padding in the wrong place above all) is refused instead of decoded into some bytes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/crypto.h"

namespace {

using engine::crypto::Base64Decode;
using engine::crypto::Base64Encode;
using engine::crypto::Bytes;

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Base64, DecodesWhatItEncodesAtEveryPaddingLength) {
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\x10", 3), "AP8Q"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(Of(c.bytes)), c.text);
        EXPECT_EQ(Base64Decode(c.text), Of(c.bytes)) << c.text;
    }
    EXPECT_EQ(Base64Decode(" Zm9v\nYmE=\r\n"), Of("fooba")) << "white space is ignored";
}

TEST(Base64, RefusesMisplacedPaddingAndForeignCharacters) {
    const char* bad[] = {
        "a===",      // three padding characters
        "====",      // nothing but padding
        "ab=c",      // padding followed by a character
        "a=bc",      // padding inside the last quantum
        "Zg==Zm8=",  // padding in the middle of the text
        "Zm8=Zm9v",  // a finished quantum, then more
        "Zm9v=",     // padding beyond the last quantum
        "Zm9",       // a length that is not a multiple of 4
        "Zm9v*A==",  // a character outside the alphabet
        "Zm-v",      // the URL-safe alphabet is not this one
    };
    for (const char* text : bad) EXPECT_THROW(Base64Decode(text), std::runtime_error) << '"' << text << '"';
}

}  // namespace

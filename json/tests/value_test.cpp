// The JSON value: ordered objects with replacement in place, lookups, pointers, copies, and
// values far deeper than the reader's limit built, copied, compared, written and destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "json/src/json.h"

namespace {

// Each insert reports the member's index and, on replacement, the old value: putting "a" again
// yields index 0 and hands back 1, while "b" stays at index 1.
TEST(Value, PuttingAKeyAgainKeepsItsFirstPlace) {
  json::Object o;
  EXPECT_EQ(o.insert("a", 1).index, 0u);
  EXPECT_EQ(o.insert("b", 2).index, 1u);
  auto again = o.insert("a", 3);
  EXPECT_EQ(again.index, 0u);
  ASSERT_TRUE(again.replaced);
  EXPECT_EQ(*again.replaced, json::Value(1));
  EXPECT_EQ(o.size(), 2u);
  EXPECT_EQ(json::write(json::Value(o)), R"({"a":3,"b":2})");
  EXPECT_EQ(o.find("c"), nullptr);
  EXPECT_EQ(json::Object().find("a"), nullptr);
}

TEST(Value, LargeObjectsFindEveryKey) {
  json::Object o;
  // A thousand members give each key ki the value i, so a lookup that lands on the wrong member
  // shows up as a wrong number.
  for (int i = 0; i < 1000; ++i) o.set("k" + std::to_string(i), i);
  for (int i = 0; i < 1000; ++i) {
    const json::Value* v = o.find("k" + std::to_string(i));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->as_u64(), static_cast<std::uint64_t>(i));
  }
  EXPECT_EQ(o.find("k1000"), nullptr);
  // Replacing a value in a large object must neither add a member nor move one: k500 stays at
  // index 500 and the size stays 1000.
  o.set("k500", "x");
  EXPECT_EQ(o.size(), 1000u);
  EXPECT_EQ(o[500].value.as_string(), "x");
  EXPECT_TRUE(o.erase("k0"));
  // With the first member gone, later keys must still lead to their own values, and a copy must
  // answer lookups by itself.
  EXPECT_EQ(o.find("k999")->as_u64(), 999u);
  json::Object copy = o;
  EXPECT_EQ(copy.find("k998")->as_u64(), 998u);
}

TEST(Value, IntegersTakeTheirFormFromTheirSign) {
  EXPECT_TRUE(json::Value(std::int64_t{5}).is_u64());
  EXPECT_TRUE(json::Value(-5).is_i64());
  EXPECT_TRUE(json::Value(5.0).is_f64());
  EXPECT_TRUE(json::Value(std::nan("")).is_null());
  // Equality respects the number's form, so the integer 1 and the double 1.0 differ.
  EXPECT_NE(json::Value(1), json::Value(1.0));
  EXPECT_EQ(json::Value(-3).to_f64(), -3.0);
}

TEST(Value, PointersFindNestedValues) {
  auto v = json::parse(R"({"payload":{"type":"x","a/b":[10,20],"m~n":1},"":2})");
  ASSERT_TRUE(v);
  // In a pointer, ~1 stands for a slash and ~0 for a tilde. The empty pointer is the whole
  // document, while "/" names the member whose key is empty. Index 2 is past the end of two
  // elements, 01 has a leading zero, and ~2 is no valid escape.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", R"({"payload":{"type":"x","a/b":[10,20],"m~n":1},"":2})"},
      {"/payload/type", R"("x")"},
      {"/payload/a~1b/1", "20"},
      {"/payload/m~0n", "1"},
      {"/", "2"},
      {"/payload/a~1b/2", "absent"},
      {"/payload/a~1b/01", "absent"},
      {"/payload/a~1b/-", "absent"},
      {"/payload/type/x", "absent"},
      {"payload", "absent"},
      {"/payload/~2", "absent"},
  };
  for (auto [ptr, expected] : cases) {
    const json::Value* found = v->pointer(ptr);
    EXPECT_EQ(found ? json::write(*found) : "absent", expected) << ptr;
  }
}

TEST(Value, CopiesKeepOrderAndFormsAndAreIndependent) {
  auto v = json::parse(R"({"z":[1,-1,1.0,"s",null,{"k":true}],"a":{}})");
  ASSERT_TRUE(v);
  json::Value copy = json::copy_json_value(*v);
  EXPECT_EQ(copy, *v);
  EXPECT_EQ(json::write(copy), json::write(*v));
  // The array under "z" has six elements; this seventh goes to the copy alone, so the two values
  // stop being equal.
  copy.find("z")->push_back(2);
  EXPECT_NE(copy, *v);
  json::Value moved = std::move(copy);
  EXPECT_TRUE(copy.is_null());
  EXPECT_EQ(moved.find("z")->size(), 7u);
}

TEST(Value, AssigningAPartOfItselfIsSafe) {
  auto v = json::parse(R"({"a":{"b":[1,2]}})");
  ASSERT_TRUE(v);
  *v = *v->find("a");
  EXPECT_EQ(json::write(*v), R"({"b":[1,2]})");
  json::Value inner = *v;
  // The source lives inside the destination, so it must be taken out before the old contents of
  // inner are destroyed.
  inner = std::move(*inner.find("b"));
  EXPECT_EQ(json::write(inner), "[1,2]");
}

TEST(Value, DeepValuesNeverOverflowTheStack) {
  constexpr int kDepth = 100000;
  json::Value root = json::Value::array();
  json::Value* cur = &root;
  for (int i = 0; i < kDepth; ++i) {
    if (i % 2) {
      cur->push_back(json::Value::array());
      // The pointer stays valid because the array it points into gets no further element; the next
      // push goes one level deeper.
      cur = &cur->as_array().back();
    } else {
      cur->push_back(json::Value::object());
      cur = &cur->as_array().back();
      cur->set("k", json::Value::array());
      cur = cur->find("k");
    }
  }
  json::Value copy = root;
  EXPECT_EQ(copy, root);
  std::string text = json::write(copy);
  EXPECT_EQ(std::count(text.begin(), text.end(), '{'), kDepth / 2);
  // Even steps add an object holding an array and odd steps a bare array: 50000 of each, plus the
  // root, make 100001 arrays.
  EXPECT_EQ(std::count(text.begin(), text.end(), ']'), kDepth / 2 + kDepth / 2 + 1);
  // The reader refuses by its limit text that the writer could produce.
  EXPECT_EQ(json::parse(text).error().message, "recursion limit exceeded");
}

}  // namespace

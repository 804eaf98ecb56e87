/*
 * Exercises the path of a keystroke: parsing its notation, matching it against bindings by the key
 * contexts around the focus, and running the listeners of the resulting action from the focused
 * element outward. Most tests open a headless window, move the focus, draw a frame and then send
 * keys, in that order, because the path a key takes comes from a drawn frame. Listeners append
 * their names to a log, so the order of its entries is what gets checked. Flags captured by the
 * listeners decide whether an action is taken or let go. Two fixtures hold the larger trees: one
 * of nested contexts, one with a text field inside a pressable control.
 */
#include <gtest/gtest.h>

#include <set>

#include "ui/tests/support/fixture.h"
#include "ui/tests/support/text_recorder.h"

using namespace ui;

// The macro's two arguments make up both the C++ type keys_test::Cancel and the name
// "keys_test::Cancel" under which the registry builds it.
UI_ACTION(keys_test, Cancel);
UI_ACTION(keys_test, Dismiss);
UI_ACTION(keys_test, FieldCancel);
UI_ACTION(keys_test, First);
UI_ACTION(keys_test, Second);
UI_ACTION(keys_test, Palette);
UI_ACTION(keys_test, Save);
UI_ACTION(keys_test, Press);
UI_ACTION(keys_test, Jump);
UI_ACTION(keys_test, FieldSubmit);

namespace keys_test {
// An action with data: the index of a row.
struct SelectRow : ui::DataAction<SelectRow> {
  // The registry finds the action by this string, so it has to match the name passed to build.
  static constexpr std::string_view kName = "keys_test::SelectRow";
  uint64_t index = 0;
  bool operator==(const SelectRow& o) const { return index == o.index; }
  // Turns the arguments of a binding into the action. A missing index and one that is not an
  // unsigned whole number give the same error text, which a test below compares word for word.
  static std::expected<SelectRow, std::string> from_args(const ui::ActionArgs& args) {
    const json::Value* i = args.value().find("index");
    if (!i || !i->is_u64()) return std::unexpected("expected an object with a whole \"index\"");
    SelectRow r;
    r.index = i->as_u64();
    return r;
  }
};
}  // namespace keys_test

namespace {

TEST(Keystroke, ParsesAndPrintsTheBindingNotation) {
  struct Case {
    const char* text;
    const char* printed;  // nullptr: does not parse
    const char* label;
  };
  // The printed form is canonical, not an echo of the input: modifiers come out in a fixed order
  // (cmd-shift-z becomes shift-cmd-z), an upper-case letter becomes shift plus the lower-case one,
  // and esc is spelled out. In "ctrl--" the second dash is the key itself, while "ctrl-" has no
  // key and is refused.
  const Case cases[] = {
      {"ctrl-shift-p", "ctrl-shift-p", "Ctrl+Shift+P"},
      {"escape", "escape", "Esc"},
      {"shift-tab", "shift-tab", "Shift+Tab"},
      {"cmd-shift-z", "shift-cmd-z", "Shift+Super+Z"},
      {"alt-backspace", "alt-backspace", "Alt+Backspace"},
      {"ctrl--", "ctrl--", "Ctrl+-"},
      {"f5", "f5", "F5"},
      {"A", "shift-a", "Shift+A"},
      {"esc", "escape", "Esc"},
      {"hyper-x", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"ctrl-", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto k = parse_keystroke(c.text);
    if (!c.printed) {
      EXPECT_FALSE(k) << c.text;
      continue;
    }
    // Stops the test here on a failed parse, since the next lines dereference the result.
    ASSERT_TRUE(k) << c.text;
    EXPECT_EQ(k->to_string(), c.printed);
    EXPECT_EQ(k->label(), c.label);
  }
  // Two spaces between the keystrokes count as one separator, and printing gives back a single
  // space.
  auto seq = parse_keystrokes("ctrl-k  ctrl-s");
  ASSERT_TRUE(seq);
  EXPECT_EQ(keystrokes_to_string(*seq), "ctrl-k ctrl-s");
  // key_char is the text a key would type: shift changes it to "A", and with ctrl held there is
  // none.
  EXPECT_EQ(parse_keystroke("a")->key_char, "a");
  EXPECT_EQ(parse_keystroke("shift-a")->key_char, "A");
  EXPECT_FALSE(parse_keystroke("ctrl-a")->key_char);
}

TEST(ContextPredicate, EvaluatesAgainstTheInnermostContext) {
  // Ordered from the outermost context to the innermost; depth takes a prefix of it, so depth 2
  // makes Palette the innermost.
  std::vector<KeyContext> stack = {KeyContext::parse("Root"),
                                   KeyContext::parse("Palette mode=full"),
                                   KeyContext::parse("TextField")};
  struct Case {
    const char* pred;
    size_t depth;  // how many contexts of the stack are in force
    bool expect;
  };
  // A bare name or a mode comparison looks at the innermost context alone, which is why Root fails
  // at depth 3 and "Palette && !Root" holds at depth 2 although Root encloses Palette. The >
  // operator looks outward and may skip levels: "Root > TextField" holds with Palette in between.
  const Case cases[] = {
      {"Root", 1, true},
      {"Root", 3, false},
      {"TextField", 3, true},
      {"!TextField", 3, false},
      {"!TextField", 2, true},
      {"Root > Palette", 2, true},
      {"Root > TextField", 3, true},
      {"Palette > Root", 1, false},
      {"mode == full", 2, true},
      {"mode != full", 2, false},
      {"Palette && !Root", 2, true},
      {"Root || TextField", 3, true},
      {"(Root || Palette) && mode == full", 2, true},
  };
  for (const Case& c : cases) {
    auto p = ContextPredicate::parse(c.pred);
    ASSERT_TRUE(p) << c.pred;
    EXPECT_EQ(p->eval(stack.data(), c.depth), c.expect) << c.pred << " at " << c.depth;
  }
  // An operator without a right side and an unclosed parenthesis are parse errors, not predicates
  // that evaluate to false.
  EXPECT_FALSE(ContextPredicate::parse("Root >"));
  EXPECT_FALSE(ContextPredicate::parse("(Root"));
}

TEST(Actions, AreBuiltByNameAndCompareByType) {
  // Registration comes first, since build looks the type up by its name in the global registry.
  register_action<keys_test::Cancel>();
  register_action<keys_test::Dismiss>();
  register_action<keys_test::SelectRow>();
  auto built =
      ActionRegistry::global().build("keys_test::Cancel", *ActionArgs::parse("{\"any\": 1}"));
  // An action without data builds even when it is given arguments it has no use for.
  ASSERT_TRUE(built);
  EXPECT_EQ((*built)->name(), "keys_test::Cancel");
  EXPECT_TRUE((*built)->equals(keys_test::Cancel{}));
  EXPECT_FALSE((*built)->equals(keys_test::Dismiss{}));
  // A clone is a separate object that still compares equal to its source.
  EXPECT_TRUE((*built)->clone()->equals(**built));
  EXPECT_FALSE(ActionRegistry::global().build("keys_test::Missing", ActionArgs()));
  // Ids are told apart by the whole name, not just by the shared namespace in front.
  EXPECT_FALSE(action_type_id("a::B") == action_type_id("a::C"));

  auto row =
      ActionRegistry::global().build("keys_test::SelectRow", *ActionArgs::parse("{\"index\": 3}"));
  ASSERT_TRUE(row);
  // The cast yields a pointer, checked before index is read through it.
  auto* sel = action_cast<keys_test::SelectRow>(**row);
  ASSERT_TRUE(sel);
  EXPECT_EQ(sel->index, 3u);
  // Equality of actions with data goes on to their own operator==: same type, but 3 against 4 is
  // unequal.
  keys_test::SelectRow other;
  other.index = 4;
  EXPECT_FALSE((*row)->equals(other));
  // Default arguments hold no index, so from_args refuses them and its message comes out of build
  // unchanged.
  auto bad = ActionRegistry::global().build("keys_test::SelectRow", ActionArgs());
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "expected an object with a whole \"index\"");
}

// Root (key context "Root") > overlay ("Overlay") > field ("TextField"), each with listeners
// that record themselves and optionally let the action propagate.
struct Nested : ::testing::Test {
  // Members are destroyed in reverse order, so the window declared last goes before the app, the
  // log and the focus handles that its listeners refer to.
  headless::TestApp t;
  std::vector<std::string> log;
  // Read when a listener runs, so a test can change it between key presses without drawing again.
  // A plain name lets an action go on; "stop:" plus a name ends a key event there.
  std::set<std::string> propagating;
  FocusHandle root_focus = FocusHandle::create(), field_focus = FocusHandle::create();
  std::optional<headless::TestWindow> win;

  template <class A>
  auto record(std::string who) {
    // An action stops at the first bubbling listener unless that listener calls propagate, so an
    // unlisted name takes it.
    return [this, who](const A&, Window&, App& app) {
      log.push_back(who);
      if (propagating.count(who)) app.propagate();
    };
  }
  auto key_logger(std::string who) {
    // Key events work the other way round from actions: they travel on unless a listener stops
    // them.
    return [this, who](const KeyDownEvent& e, Window&, App& app) {
      log.push_back(who + ":" + e.keystroke.to_string());
      if (propagating.count("stop:" + who)) app.stop_propagation();
    };
  }

  void SetUp() override {
    t.app().bind_keys({});
    Keymap& km = t.app().keymap();
    // Escape is bound in all three contexts to three different actions, so the log shows which
    // context was tried and in what order.
    km.add(KeyBinding::of<keys_test::Cancel>("escape", "Root"));
    km.add(KeyBinding::of<keys_test::Dismiss>("escape", "Overlay"));
    km.add(KeyBinding::of<keys_test::FieldCancel>("escape", "TextField"));
    // Same keys, same context: the order of these two lines decides which is tried first.
    km.add(KeyBinding::of<keys_test::First>("ctrl-k", "Root"));
    km.add(KeyBinding::of<keys_test::Second>("ctrl-k", "Root"));
    // No listener for this action sits on the overlay; the binding matches there and the action
    // bubbles to the root.
    km.add(KeyBinding::of<keys_test::Palette>("ctrl-shift-p", "Root > Overlay"));
    km.add(KeyBinding::of<keys_test::Palette>("ctrl-p", "!TextField"));
    km.add(KeyBinding::of<keys_test::Save>("ctrl-x ctrl-s", "Root"));
    // NoAction shadows the root's two ctrl-k bindings while the field has the focus.
    km.add(KeyBinding::of<NoAction>("ctrl-k", "TextField"));
    // The root also listens for the field's own action, which gives that action a second stop on
    // its way out. The field has no capture listener and the overlay no bubbling one, so an
    // unbound key logs four entries at most.
    win = uitest::open_tree(t, [this](Window&, Context<uitest::TreeView>&) {
      return div()
          .id("root")
          .key_context("Root")
          .track_focus(root_focus)
          .size_full()
          .on_action<keys_test::Cancel>(record<keys_test::Cancel>("root"))
          .on_action<keys_test::First>(record<keys_test::First>("first"))
          .on_action<keys_test::Second>(record<keys_test::Second>("second"))
          .on_action<keys_test::Palette>(record<keys_test::Palette>("palette"))
          .on_action<keys_test::Save>(record<keys_test::Save>("save"))
          .on_action<keys_test::FieldCancel>(record<keys_test::FieldCancel>("root-field-cancel"))
          .capture_key_down(key_logger("root-capture"))
          .on_key_down(key_logger("root-bubble"))
          .child(div()
                     .id("overlay")
                     .key_context("Overlay")
                     .on_action<keys_test::Dismiss>(record<keys_test::Dismiss>("overlay"))
                     .capture_key_down(key_logger("overlay-capture"))
                     .child(div()
                                .id("field")
                                .key_context("TextField")
                                .track_focus(field_focus)
                                .w(px(100))
                                .h(px(20))
                                .on_action<keys_test::FieldCancel>(
                                    record<keys_test::FieldCancel>("field"))
                                .on_key_down(key_logger("field-bubble"))));
    });
  }
  // Returns a copy of what this one press logged. The draw between focusing and typing puts the
  // new focus into a frame before the keys are dispatched.
  std::vector<std::string> press(const char* keys, FocusHandle& focus) {
    log.clear();
    focus.focus(win->window());
    win->draw();
    win->keystrokes(keys);
    return log;
  }
};

TEST_F(Nested, DeepestContextFirstAndPropagationTriesTheNextBinding) {
  using V = std::vector<std::string>;
  // All three contexts bind escape, but the field's listener takes the action, so the outer
  // bindings are not tried.
  EXPECT_EQ(press("escape", field_focus), V{"field"});
  propagating = {"field"};
  // The field's action bubbles to the root's listener of the same action...
  EXPECT_EQ(press("escape", field_focus), (V{"field", "root-field-cancel"}));
  // ...and when that one lets it go too, the overlay's binding is tried.
  propagating = {"field", "root-field-cancel"};
  EXPECT_EQ(press("escape", field_focus), (V{"field", "root-field-cancel", "overlay"}));
  propagating = {"field", "root-field-cancel", "overlay"};
  // With each listener letting go, the search runs out to the root: FieldCancel at two listeners,
  // then Dismiss, then Cancel.
  EXPECT_EQ(press("escape", field_focus), (V{"field", "root-field-cancel", "overlay", "root"}));
  propagating = {};
  // From the root, the overlay and the field are not on the path, and neither are their bindings.
  EXPECT_EQ(press("escape", root_focus), V{"root"});
}

TEST_F(Nested, LaterBindingsOfOneContextComeFirst) {
  using V = std::vector<std::string>;
  // Second was added after First, so it wins; First gets its turn when Second's listener lets go.
  EXPECT_EQ(press("ctrl-k", root_focus), V{"second"});
  propagating = {"second"};
  EXPECT_EQ(press("ctrl-k", root_focus), (V{"second", "first"}));
}

TEST_F(Nested, PredicatesSequencesAndUnbinding) {
  using V = std::vector<std::string>;
  // The predicate needs Overlay inside Root. That holds on the field's path but not at the root
  // itself, where the next check sees the key fall through to the plain key listeners.
  EXPECT_EQ(press("ctrl-shift-p", field_focus), V{"palette"});
  EXPECT_EQ(press("ctrl-shift-p", root_focus),
            (V{"root-capture:ctrl-shift-p", "root-bubble:ctrl-shift-p"}));
  // "!TextField" still holds at the enclosing contexts of a focused field.
  EXPECT_EQ(press("ctrl-p", field_focus), V{"palette"});
  // The log holds nothing but "save": neither half of a bound sequence reaches the key listeners.
  EXPECT_EQ(press("ctrl-x ctrl-s", root_focus), V{"save"});
  // A started sequence is abandoned after a second.
  log.clear();
  // Focus is still on the root from the last press. This keystroke is held back as the possible
  // start of a sequence.
  win->keystrokes("ctrl-x");
  t.advance_clock(millis(1000));
  win->keystrokes("ctrl-s");
  // Ctrl-s arrives as an ordinary unbound key, and the abandoned ctrl-x is not replayed to the
  // listeners.
  EXPECT_EQ(log, (V{"root-capture:ctrl-s", "root-bubble:ctrl-s"}));
  // NoAction in the field's context ends the search before the root's bindings.
  EXPECT_EQ(press("ctrl-k", field_focus), (V{"root-capture:ctrl-k", "overlay-capture:ctrl-k",
                                             "field-bubble:ctrl-k", "root-bubble:ctrl-k"}));
}

TEST_F(Nested, UnboundKeysReachKeyListenersCaptureThenBubbleThenTextInput) {
  using V = std::vector<std::string>;
  // Capture runs from the root inward, then bubbling runs from the field outward.
  EXPECT_EQ(press("a", field_focus),
            (V{"root-capture:a", "overlay-capture:a", "field-bubble:a", "root-bubble:a"}));
  // Stopping during capture also cancels the whole bubbling phase, the field's own listener
  // included.
  propagating = {"stop:overlay-capture"};
  EXPECT_EQ(press("a", field_focus), (V{"root-capture:a", "overlay-capture:a"}));
}

TEST(CaptureAction, RunsRootInwardBeforeBubbleListenersAndCanStop) {
  headless::TestApp t;
  std::vector<std::string> log;
  bool stop = false;
  FocusHandle inner = FocusHandle::create();
  // Without a predicate the binding applies in a tree that sets no key context.
  t.app().bind_keys({KeyBinding::of<keys_test::Cancel>("escape")});
  auto win = uitest::open_tree(t, [&](Window&, Context<uitest::TreeView>&) {
    return div()
        .id("outer")
        .size_full()
        .capture_action<keys_test::Cancel>([&](const keys_test::Cancel&, Window&, App& app) {
          log.push_back("outer capture");
          // A capture listener does not take the action by merely running; it has to stop it
          // explicitly.
          if (stop) app.stop_propagation();
        })
        .child(div().id("inner").track_focus(inner).size(px(10)).on_action<keys_test::Cancel>(
            [&](const keys_test::Cancel&, Window&, App&) { log.push_back("inner"); }));
  });
  inner.focus(win.window());
  win.draw();
  win.keystrokes("escape");
  stop = true;
  win.keystrokes("escape");
  // The log is not cleared between presses: the first gives two entries, the second ends after the
  // outer one.
  EXPECT_EQ(log, (std::vector<std::string>{"outer capture", "inner", "outer capture"}));
}

// A handle tracked by two elements of a frame gives the focus the path of the later one.
TEST(FocusPath, AHandleTrackedTwiceFollowsTheLaterElement) {
  headless::TestApp t;
  FocusHandle shared = FocusHandle::create();
  bool swapped = false;
  auto win = uitest::open_tree(t, [&](Window&, Context<uitest::TreeView>&) {
    // Id and context travel together when the two are swapped, so what changes between frames is
    // the order of the elements, not which context belongs to which id.
    auto tracking = [&](const char* id, const char* ctx) {
      return div().id(id).key_context(ctx).child(
          div().id("field").track_focus(shared).size(px(10)));
    };
    return div()
        .key_context("Root")
        .child(tracking(swapped ? "b" : "a", swapped ? "Second" : "First"))
        .child(tracking(swapped ? "a" : "b", swapped ? "First" : "Second"));
  });
  shared.focus(win.window());
  for (bool s : {false, true}) {
    swapped = s;
    // The flag is a plain variable the window knows nothing about, so a refresh is asked for
    // before the draw.
    win.window().refresh();
    win.draw();
    std::vector<std::string> ids;
    for (const KeyContext& k : win.window().context_stack())
      for (const std::string& id : k.ids) ids.push_back(id);
    // Unswapped, the later element carries Second; swapped, it carries First. Root heads the stack
    // in both.
    EXPECT_EQ(ids, (std::vector<std::string>{"Root", s ? "First" : "Second"})) << s;
  }
}

// The element that holds the focus goes away: the nearest element around it that the new frame
// still draws takes the focus, so its keys keep working; with none left, the outermost does. A
// handle focused before any frame drew it keeps the focus until one does.
TEST(FocusPath, AFocusedElementThatGoesAwayHandsTheFocusToWhatHeldIt) {
  headless::TestApp t;
  t.app().bind_keys({KeyBinding::of<keys_test::Cancel>("escape", "Panel")});
  FocusHandle root = FocusHandle::create(), panel = FocusHandle::create(),
              button = FocusHandle::create(), later = FocusHandle::create();
  // Read while the tree is being built, so a change shows in the next redraw. The button sits
  // inside the panel and vanishes with it whatever show_button says.
  bool show_panel = true, show_button = true, show_later = false;
  std::vector<std::string> log;
  auto win = uitest::open_tree(t, [&](Window&, Context<uitest::TreeView>&) {
    return div()
        .id("root")
        .track_focus(root)
        .size_full()
        .when(show_panel,
              [&](Div d) {
                return std::move(d).child(
                    div()
                        .id("panel")
                        .key_context("Panel")
                        .track_focus(panel)
                        .on_action<keys_test::Cancel>([&](const keys_test::Cancel&, Window&, App&) {
                          log.push_back("panel");
                        })
                        .when(show_button, [&](Div p) {
                          return std::move(p).child(
                              div().id("button").track_focus(button).size(px(10)));
                        }));
              })
        .when(show_later,
              [&](Div d) { return std::move(d).child(div().id("later").track_focus(later)); });
  });
  auto redraw = [&] {
    win.window().refresh();
    win.draw();
  };
  struct Case {
    const char* what;
    FocusHandle* focused;
    bool panel, button;
    FocusHandle* expected;
  };
  // The focus moves to the closest surviving ancestor: from the button to the panel if that is
  // still drawn, otherwise past it to the root.
  const Case cases[] = {
      {"the button goes, its panel stays", &button, true, false, &panel},
      {"the panel goes with its button", &button, false, false, &root},
      {"the panel goes", &panel, false, false, &root},
      {"nothing goes", &button, true, true, &button},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything is drawn and the focus drawn in place before anything is hidden, so the hand-over
    // starts from an element that a frame has shown holding the focus.
    show_panel = show_button = true;
    redraw();
    c.focused->focus(win.window());
    redraw();
    show_panel = c.panel;
    show_button = c.button;
    redraw();
    EXPECT_TRUE(c.expected->is_focused(win.window()));
  }
  // The panel's keys work from where the focus landed.
  show_panel = show_button = true;
  redraw();
  button.focus(win.window());
  redraw();
  // The panel takes over the focus, so its Panel context stays on the path and escape still
  // resolves there.
  show_button = false;
  redraw();
  log.clear();
  win.keystrokes("escape");
  EXPECT_EQ(log, std::vector<std::string>{"panel"});

  // Unlike the button, this element has never been drawn, so its absence from the frame does not
  // count as going away.
  later.focus(win.window());
  redraw();
  EXPECT_TRUE(later.is_focused(win.window())) << "no frame drew it yet";
  show_later = true;
  redraw();
  EXPECT_TRUE(later.is_focused(win.window()));
  // An explicit blur must not be mistaken for a vanished element, or the redraw would hand the
  // focus to the root.
  win.window().blur();
  redraw();
  EXPECT_FALSE(win.window().focused()) << "a window told to hold no focus holds none";
}

TEST_F(Nested, InterceptorsRunBeforeBindings) {
  std::vector<std::string> seen;
  auto sub = t.app().intercept_keystrokes([&](const Keystroke& k, Window&, App&) {
    seen.push_back(k.to_string());
    // Returning true consumes the keystroke; false lets it go on to the bindings.
    return k.key == "escape";
  });
  // An empty log means that neither the bindings nor the key listeners saw the key.
  EXPECT_TRUE(press("escape", field_focus).empty());
  EXPECT_EQ(press("ctrl-k", root_focus), std::vector<std::string>{"second"});
  EXPECT_EQ(seen, (std::vector<std::string>{"escape", "ctrl-k"}));
  // Once the subscription ends, escape reaches the field's binding again.
  sub.end();
  EXPECT_EQ(press("escape", field_focus), std::vector<std::string>{"field"});
}

TEST_F(Nested, DispatchActionFollowsTheFocusPath) {
  field_focus.focus(win->window());
  win->draw();
  log.clear();
  // Dispatching directly involves no keystroke and no binding: the action bubbles from the focus
  // until a listener takes it, and the result tells whether one did.
  EXPECT_TRUE(win->window().dispatch_action(keys_test::Dismiss{}));
  EXPECT_TRUE(win->window().dispatch_action(keys_test::Cancel{}));
  EXPECT_EQ(log, (std::vector<std::string>{"overlay", "root"}));
  root_focus.focus(win->window());
  win->draw();
  // The overlay lies below the focused root, hence off the path, and nothing else listens for
  // Dismiss.
  EXPECT_FALSE(win->window().dispatch_action(keys_test::Dismiss{}));
}

// A control ("Control", pressed by Space and Enter, with a sequence "g g" and Ctrl+K) holding a
// field that takes text ("TextField", whose own Enter submits), beside a plain control.
struct FieldInControl : ::testing::Test {
  headless::TestApp t;
  std::vector<std::string> log;
  std::shared_ptr<ui::testing::TextRecorder> typed = std::make_shared<ui::testing::TextRecorder>();
  FocusHandle control = FocusHandle::create(), field = FocusHandle::create(),
              plain = FocusHandle::create();
  bool field_submits = true;
  std::optional<headless::TestWindow> win;

  // `acts`: whether the listener takes the action (read as it runs), else lets it propagate.
  template <class A>
  auto record(std::string who, const bool* acts = nullptr) {
    return [this, who, acts](const A&, Window&, App& app) {
      log.push_back(who);
      if (acts && !*acts) app.propagate();
    };
  }

  void SetUp() override {
    // Space, "g" and "q" are both bound and able to type text, which sets the controls against the
    // field. Enter is bound in the field and in the control around it.
    t.app().bind_keys({KeyBinding::of<keys_test::Press>("space", "Control"),
                       KeyBinding::of<keys_test::Press>("enter", "Control"),
                       KeyBinding::of<keys_test::Jump>("g g", "Control"),
                       KeyBinding::of<keys_test::Jump>("ctrl-k", "Control"),
                       KeyBinding::of<keys_test::Jump>("q", "Root"),
                       KeyBinding::of<keys_test::FieldSubmit>("enter", "TextField")});
    win = uitest::open_tree(t, [this](Window&, Context<uitest::TreeView>&) {
      auto pressable = [this](const char* id, FocusHandle& focus) {
        return div()
            .id(id)
            .key_context("Control")
            .track_focus(focus)
            .w(px(200))
            .h(px(40))
            .on_action<keys_test::Press>(record<keys_test::Press>(std::string(id) + " pressed"))
            .on_action<keys_test::Jump>(record<keys_test::Jump>(std::string(id) + " jumped"));
      };
      // The field lies inside the card, so the card's bindings are on its path. Its canvas
      // registers the text recorder for the field's focus handle over the field's full size.
      return div()
          .id("root")
          .key_context("Root")
          .size_full()
          .child(pressable("card", control)
                     .child(div()
                                .id("field")
                                .key_context("TextField")
                                .track_focus(field)
                                .size(px(100))
                                .on_action<keys_test::FieldSubmit>(record<keys_test::FieldSubmit>(
                                    "field submitted", &field_submits))
                                .child(canvas({}, [this](const Bounds& b, Window& w,
                                                         App&) { w.handle_input(field, typed, b); })
                                           .size_full())))
          .child(pressable("button", plain));
    });
  }
  // The draw comes before the keys because the recorder is registered while the canvas paints.
  void press(const char* keys, FocusHandle& focus) {
    log.clear();
    typed->text.clear();
    focus.focus(win->window());
    win->draw();
    win->keystrokes(keys);
  }
};

TEST_F(FieldInControl, AFocusedFieldTypesTheKeysThatTypeTextBeforeTheControlsAroundIt) {
  using V = std::vector<std::string>;
  // Blanks separate keystrokes and "space" is the key: m, y, space, a, space, X, space, g, g,
  // space, q makes the text below.
  press("m y space a space shift-x space g g space q", field);
  EXPECT_EQ(typed->text, "my a X gg q");
  EXPECT_EQ(log, V{}) << "neither the card's Space, its sequence nor the root's key took a key";
  // Keys that type nothing still reach the controls around the field.
  press("ctrl-k", field);
  EXPECT_EQ(log, V{"card jumped"});
  // The field's own Enter comes first; one the field lets go reaches the card's.
  press("enter", field);
  EXPECT_EQ(log, V{"field submitted"});
  // Takes effect without a redraw, since the listener reads it through the pointer.
  field_submits = false;
  press("enter", field);
  EXPECT_EQ(log, (V{"field submitted", "card pressed"}));
  EXPECT_EQ(typed->text, "");
}

TEST_F(FieldInControl, SpaceAndEnterStillPressAControlThatIsNotAField) {
  using V = std::vector<std::string>;
  press("space enter", plain);
  EXPECT_EQ(log, (V{"button pressed", "button pressed"}));
  // The card itself is focused here, not the field in it, so space is no text input and presses
  // the card.
  press("space", control);
  EXPECT_EQ(log, V{"card pressed"});
  press("g g", control);
  EXPECT_EQ(log, V{"card jumped"});
  EXPECT_EQ(typed->text, "");
}

}  // namespace

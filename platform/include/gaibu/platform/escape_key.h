// The key a user presses to stop a long run, behind an interface: the real
// key in the dialog, a key nobody presses in the command-line tools, one
// that tests press at the moment they choose.
#pragma once

namespace platform {

class EscapeKey {
 public:
  virtual ~EscapeKey() = default;
  /// Whether the key is held down at the moment of the call.
  virtual bool Pressed() = 0;
};

/// The Esc key of the keyboard: the real key on Windows; no key elsewhere,
/// so never pressed there.
EscapeKey& KeyboardEscapeKey();

/// A key that is never pressed, for programs that no user stops by a key.
EscapeKey& UnpressedEscapeKey();

}  // namespace platform

#pragma once

namespace quorb {

/// Thrown to end the program at once (the quit key, the usage text, the end of input);
/// main turns it into exit status 0. The only exception used for control flow.
struct QuitProgram {};

}  // namespace quorb

/*
 * Builds the sentence that says why text is not a figure code, from the fault.
 */
#include "figure/code_fault_message.h"

namespace tavelune {

std::string CodeFaultMessage(CodeFault fault, std::string_view quoted) {
  std::string message(quoted);
  message += " is not a figure code: ";
  switch (fault) {
    case CodeFault::kLength:
      return message + "a code has " + std::to_string(kFigureCodeLength) + " letters and digits";
    case CodeFault::kCharacter:
      return message + "it has a character that no code has (a code is of 0-9 and A-Z without U)";
    case CodeFault::kCheck:
    // A check failure and kNone both get the check sentence.
    case CodeFault::kNone:
      break;
  }
  return message + "its characters do not agree with their check; it may be mistyped";
}

}  // namespace tavelune

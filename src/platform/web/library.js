// Helpers of emscripten's that SDL's browser code calls without asking for them: asking here,
// through a function the page backend calls once, puts them in the program.
mergeInto(LibraryManager.library, {
  bolubo_js_require_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  bolubo_js_require_helpers: function () {},
});

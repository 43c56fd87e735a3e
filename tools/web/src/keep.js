// JavaScript helpers that SDL's inline audio code calls by name; linked in
// through this library's dependencies (web_hooks.cpp calls sf_keep_helpers).
mergeInto(LibraryManager.library, {
  sf_keep_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  sf_keep_helpers: function () {},
});

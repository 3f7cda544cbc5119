// Script the game's code reaches from C++ (Host.cpp): what SDL's own audio
// script uses from the runtime comes in with it.
mergeInto(LibraryManager.library, {
  zupi_page_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  zupi_page_runtime: function () {},
});

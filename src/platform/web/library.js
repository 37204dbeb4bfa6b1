// The program's JavaScript imports that the page provides in Emscripten's place.
mergeInto(LibraryManager.library, {
  // A run-time error's report names the call that failed as its offset in the WebAssembly.
  // Chromium and Firefox both name a wasm frame by that offset ("wasm-function[12]:0x3f2"),
  // so the offset converter Emscripten would bring, with its parse of the whole module at
  // every start, is not needed. Level 0 is the caller of the function asking.
  emscripten_return_address__deps: [],
  emscripten_return_address: function(level) {
    var frames = new Error().stack.split('\n');
    if (frames[0] == 'Error') frames.shift();
    var match = /\bwasm-function\[\d+\]:(0x[0-9a-f]+)/.exec(frames[level + 2] || '');
    return match ? +match[1] : 0;
  },
});

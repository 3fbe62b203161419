// Values between a Worker's script and its module instance (`engine`, which
// the Worker's loader sets): texts and bytes into linear memory for a call,
// and the module's answers out of it.
'use strict';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The module's answer to the last call: a text of linear memory.
function answer(pointer) {
  return decoder.decode(engine.HEAPU8.slice(pointer, pointer + engine._corvane_reply_size()));
}

function json(pointer) {
  return JSON.parse(answer(pointer));
}

// Calls `use` with `values` as the module takes them: a string as a pointer
// to its UTF-8 and a NUL, bytes as a pointer and a size, a number as it is.
function withBytes(values, use) {
  const pointers = [];
  try {
    const args = [];
    for (const value of values) {
      if (typeof value !== 'string' && !(value instanceof Uint8Array)) {
        args.push(value);
        continue;
      }
      const bytes = typeof value === 'string' ? encoder.encode(value) : value;
      const pointer = engine._malloc(bytes.length + 1);
      if (!pointer) throw new Error('out of memory');
      pointers.push(pointer);
      engine.HEAPU8.set(bytes, pointer);
      engine.HEAPU8[pointer + bytes.length] = 0;
      args.push(pointer);
      if (value instanceof Uint8Array) args.push(bytes.length);
    }
    return use(...args);
  } finally {
    for (const pointer of pointers) engine._free(pointer);
  }
}

/* The layout of the Windows CE panels' C-code library, linked by ./link at
   its preferred base (the text starts one page above it, after the PE
   headers) before elf2dll writes it as a PE library. Each kind of section
   starts on its own page, as the PE sections it becomes do: code, read-only
   data, initialised data, zero-initialised data; the ELF loader's tables
   follow and are left out of the library. Only the action functions f<N>
   and the version function are exported. */
SECTIONS
{
  .text : { *(.text .text.* .glue_7 .glue_7t .vfp11_veneer .v4_bx .plt .iplt) }
  . = ALIGN(0x1000);
  .rdata : { *(.rodata .rodata.*) *(.ARM.extab* .gnu.linkonce.armextab.*) }
  .ARM.exidx : { *(.ARM.exidx*) }
  . = ALIGN(0x1000);
  .data : { *(.data .data.* .data.rel.ro .data.rel.ro.*) *(.got.plt) *(.igot.plt) *(.got) }
  . = ALIGN(0x1000);
  .bss : { *(.bss .bss.* COMMON) }
  . = ALIGN(0x1000);
  .dynamic : { *(.dynamic) }
  .hash : { *(.hash) }
  .dynsym : { *(.dynsym) }
  .dynstr : { *(.dynstr) }
  .rel.dyn : { *(.rel.dyn .rel.*) }
  /DISCARD/ : { *(.comment) *(.note.*) }
}
VERSION
{
  { global: StdCppVersion; f[0-9]*; local: *; };
}

/* The functions of the run-time that C cannot write (x86-64, System V
   calling convention).  */

	.text

/* pym_send (receiver, selector, ...): finds the method as pym_lookup does
   and jumps to it with every argument register and the stack as the caller
   left them, so that the method returns straight to the caller.  The
   look-up uses only %rax, %r10 and %r11, which carry no arguments, and
   calls nothing, so nothing is saved.  The offsets are those of kal/pym.h
   (pym.c checks them): the class pointer at 0 in the instance, the
   dispatch table at 16 in the class, the buckets at 8 in the table, the
   selector number at 0 in the selector; 16 slots a bucket.  %al is set to
   8, the bound on vector registers that a variadic method (one with a
   dynamic argument) reads, since calls cast to a fixed argument list do
   not set it.  */
	.globl	pym_send
	.type	pym_send, @function
pym_send:
	.cfi_startproc
	endbr64
	testq	%rdi, %rdi
	je	.Lnil
	movq	(%rdi), %rax
	movl	(%rsi), %r10d
	movq	16(%rax), %rax
	movl	%r10d, %r11d
	shrl	$4, %r10d
	andl	$15, %r11d
	movq	8(%rax,%r10,8), %rax
	movq	(%rax,%r11,8), %r11
	movl	$8, %eax
	jmp	*%r11
	.cfi_endproc
	.size	pym_send, .-pym_send

/* The method of a null receiver: answers 0 in every register that can hold
   a result (%rax, %rdx, %xmm0, %xmm1), whatever the result's type.  */
	.globl	pym_nil_method
	.type	pym_nil_method, @function
pym_nil_method:
	.cfi_startproc
	endbr64
.Lnil:
	xorl	%eax, %eax
	xorl	%edx, %edx
	pxor	%xmm0, %xmm0
	pxor	%xmm1, %xmm1
	ret
	.cfi_endproc
	.size	pym_nil_method, .-pym_nil_method

	.section .note.GNU-stack,"",@progbits

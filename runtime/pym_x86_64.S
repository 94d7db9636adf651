/* The two functions of the run-time that C cannot write (x86-64, System V
   calling convention).  */

	.text

/* pym_send (receiver, selector, ...): looks the method up from its first
   two arguments and jumps to it with every argument register and the stack
   as the caller left them, so the method returns straight to the caller.
   %al is set to 8, the bound on vector registers that a variadic method
   (one with a dynamic argument) reads, since calls cast to a fixed
   argument list do not set it.  */
	.globl	pym_send
	.type	pym_send, @function
pym_send:
	.cfi_startproc
	endbr64
	subq	$184, %rsp
	.cfi_adjust_cfa_offset 184
	movq	%rdi, 0(%rsp)
	movq	%rsi, 8(%rsp)
	movq	%rdx, 16(%rsp)
	movq	%rcx, 24(%rsp)
	movq	%r8, 32(%rsp)
	movq	%r9, 40(%rsp)
	movaps	%xmm0, 48(%rsp)
	movaps	%xmm1, 64(%rsp)
	movaps	%xmm2, 80(%rsp)
	movaps	%xmm3, 96(%rsp)
	movaps	%xmm4, 112(%rsp)
	movaps	%xmm5, 128(%rsp)
	movaps	%xmm6, 144(%rsp)
	movaps	%xmm7, 160(%rsp)
	call	pym_lookup@PLT
	movq	%rax, %r11
	movq	0(%rsp), %rdi
	movq	8(%rsp), %rsi
	movq	16(%rsp), %rdx
	movq	24(%rsp), %rcx
	movq	32(%rsp), %r8
	movq	40(%rsp), %r9
	movaps	48(%rsp), %xmm0
	movaps	64(%rsp), %xmm1
	movaps	80(%rsp), %xmm2
	movaps	96(%rsp), %xmm3
	movaps	112(%rsp), %xmm4
	movaps	128(%rsp), %xmm5
	movaps	144(%rsp), %xmm6
	movaps	160(%rsp), %xmm7
	addq	$184, %rsp
	.cfi_adjust_cfa_offset -184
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
	xorl	%eax, %eax
	xorl	%edx, %edx
	pxor	%xmm0, %xmm0
	pxor	%xmm1, %xmm1
	ret
	.cfi_endproc
	.size	pym_nil_method, .-pym_nil_method

	.section .note.GNU-stack,"",@progbits
